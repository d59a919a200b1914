#include "content/templates/Tiles.h"

#include <string>
#include <string_view>

#include "content/templates/FanTrap.h"
#include "content/templates/LowPoly.h"
#include "content/templates/Traps.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshMerge.h"
#include "src/game/CheckPoint.h"
#include "src/game/TileTypes.h"

using namespace engine;

namespace content {

namespace {

constexpr float kTileLength = 30.0f;
constexpr float kTileWidth = 14.0f;

// What sets one tile apart from the others: the land's colours and how much cover stands on it.
struct TileLook {
  const char* path;
  unsigned grassColor;
  unsigned pathColor;
  int pillarPairs;     // stone columns along both edges
  float pillarHeight;
  bool arena;          // a raised ring at the far end for the bosses
};

// Meadow greens for the early fights, warmer earth for the harder grids, dusk purple for bosses.
const TileLook kTiles[] = {
    {ResourcesTilePath::SpawnPointPath, 0x6cc25a, 0xf2d49b, 1, 2.0f, false},
    {ResourcesTilePath::DefaultTilePath, 0x68bd57, 0xf0d096, 2, 2.5f, false},
    {ResourcesTilePath::SmallGridPath, 0x74c65c, 0xf2d49b, 2, 3.0f, false},
    {ResourcesTilePath::LargeGridPAth, 0x8fbf4f, 0xeccb8e, 3, 3.5f, false},
    {ResourcesTilePath::DoubleGridPAth, 0xa8b84a, 0xe8c283, 3, 4.0f, false},
    {ResourcesTilePath::BossTilePath, 0x7b5fa8, 0xd9b8e8, 2, 5.0f, true},
    {ResourcesTilePath::FanTile, 0x5fbf8a, 0xf2d8a6, 2, 3.0f, false},
    {ResourcesTilePath::SmallGrid2Path, 0x70c35a, 0xf1d297, 2, 3.0f, false},
    {ResourcesTilePath::SmallGrid3Path, 0x7dc558, 0xefcf93, 2, 3.0f, false},
    {ResourcesTilePath::SaberBossPath, 0x6a4f9a, 0xe0b0d8, 2, 6.0f, true},
    {ResourcesTilePath::BoxEnemyPath, 0xb3b552, 0xe6bf7e, 2, 3.0f, false},
    {ResourcesTilePath::RunnerEnemyPath, 0xc2a94e, 0xe8c080, 2, 2.5f, false},
};

// Every tile's ground, path and meadow ease to these at both ends, so kinds of different
// colours meet without a seam; stone is one colour everywhere for the same reason.
const Color kSeamGrass = Color::Hex(0x6cc25a);
const Color kSeamSand = Color::Hex(0xf2d49b);
constexpr float kSeamFade = 6.0f;  // units at each end
Color MeadowOf(const Color& grass) { return Lerp(grass, Color::Hex(0x2f7d4a), 0.35f); }

// Scenery off the playfield stays out of the navigation mesh.
GameObject* Decor(World& world, Transform& t, const char* name, std::shared_ptr<Mesh> mesh, Vector3 at) {
  GameObject* go = AddMeshPart(world, t, name, std::move(mesh), at);
  go->SetStatic(false);
  return go;
}

// The tile's entry in tiles.json, or null when it has none (no file, no entry, an empty one).
const Json* CheckpointEntry(World& world, const char* path) {
  const Json* tiles = world.resources().LoadJson("tiles.json");
  if (!tiles || !tiles->is_object()) return nullptr;
  auto it = tiles->find(path);
  if (it == tiles->end() || (it->is_object() && it->empty())) return nullptr;
  return &*it;
}

GameObject* BuildTile(World& world, const TileLook& look) {
  GameObject* root = world.CreateObject(look.path);
  root->SetStatic(true);
  Transform& t = root->transform();
  const Color grass = Color::Hex(look.grassColor);
  const Color sand = Color::Hex(look.pathColor);
  GameObject* ground = AddMeshPart(world, t, "Ground",
                                   StripMesh({kTileWidth, 0.5f, kTileLength}, grass, kSeamGrass, kSeamFade), {0, -0.25f, 0});
  // Cut pieces and thrown bodies land on it.
  ground->AddComponent<BoxCollider>()->SetSize({kTileWidth, 0.5f, kTileLength});
  // A light sandy strip down the middle reads as the path the player is carried along.
  AddMeshPart(world, t, "Path", StripMesh({3.0f, 0.52f, kTileLength}, sand, kSeamSand, kSeamFade), {0, -0.25f, 0});
  // Low stone curbs frame the playfield.
  const Color stone = Lerp(Color::Hex(0xf0dcb4), kSeamGrass, 0.12f);
  auto curb = BoxMesh({0.6f, 0.4f, kTileLength}, stone);
  for (float side : {-1.0f, 1.0f}) AddMeshPart(world, t, "Curb", curb, {side * (kTileWidth * 0.5f - 0.3f), 0.2f, 0});

  auto pillar = BoxMesh({1.0f, look.pillarHeight, 1.0f}, stone);
  auto cap = BoxMesh({1.4f, 0.3f, 1.4f}, Lerp(stone, Color::White(), 0.4f));
  for (int i = 0; i < look.pillarPairs; ++i) {
    float z = -kTileLength * 0.5f + kTileLength * (i + 0.5f) / static_cast<float>(look.pillarPairs);
    for (float side : {-1.0f, 1.0f}) {
      float x = side * (kTileWidth * 0.5f - 1.2f);
      AddMeshPart(world, t, "Pillar", pillar, {x, look.pillarHeight * 0.5f, z});
      AddMeshPart(world, t, "PillarCap", cap, {x, look.pillarHeight + 0.15f, z});
    }
  }
  if (look.arena) {
    Color rim = Lerp(grass, Color::Hex(0xff4a6a), 0.55f);
    AddMeshPart(world, t, "ArenaFar", BoxMesh({kTileWidth, 1.0f, 1.0f}, rim), {0, 0.5f, kTileLength * 0.5f - 2});
    AddMeshPart(world, t, "ArenaLeft", BoxMesh({1.0f, 1.0f, 10.0f}, rim), {-kTileWidth * 0.5f + 2.0f, 0.5f, 8});
    AddMeshPart(world, t, "ArenaRight", BoxMesh({1.0f, 1.0f, 10.0f}, rim), {kTileWidth * 0.5f - 2.0f, 0.5f, 8});
  }

  // Beyond the curbs: a lower meadow, pine trees near, hills far (the fog hazes them), so the
  // horizon is never empty.
  Decor(world, t, "Meadow", StripMesh({90.0f, 0.5f, kTileLength}, MeadowOf(grass), MeadowOf(kSeamGrass), kSeamFade),
        {0, -0.6f, 0})
      ->AddComponent<BoxCollider>()
      ->SetSize({90.0f, 0.5f, kTileLength});
  auto trunk = BoxMesh({0.35f, 1.0f, 0.35f}, Color::Hex(0x7a4b2a));
  const Color leaf = Lerp(Color::Hex(0x1f8a4c), grass, 0.2f);
  auto crown = ConeMesh(1.4f, 3.2f, 6, leaf, Lerp(leaf, Color::Hex(0xd8f5a0), 0.45f));
  auto crownSmall = ConeMesh(1.0f, 2.4f, 6, leaf, Lerp(leaf, Color::Hex(0xd8f5a0), 0.45f));
  // Fixed scatter so every copy of a tile looks the same.
  struct Tree {
    float x, z;
    bool small;
  };
  static const Tree kTrees[] = {{9.5f, -12, false}, {11.5f, -4, true}, {9.0f, 3, true}, {12.5f, 9, false},
                                {10.0f, 13, true}, {-9.5f, -9, true}, {-12.0f, -2, false}, {-9.0f, 6, false},
                                {-11.0f, 12, true}, {15.0f, 0, false}, {-15.5f, -13, false}, {-16.0f, 8, true}};
  for (const Tree& tree : kTrees) {
    Decor(world, t, "TreeTrunk", trunk, {tree.x, 0.0f, tree.z});
    Decor(world, t, "TreeCrown", tree.small ? crownSmall : crown, {tree.x, 0.4f, tree.z});
  }
  const Color hill = Color::Hex(0x5aa874);
  const Color hillFar = Color::Hex(0x6b9fc4);
  auto hillNear = ConeMesh(12.0f, 9.0f, 7, hill, Lerp(hill, Color::Hex(0xd8f5a0), 0.35f));
  auto hillBack = ConeMesh(18.0f, 16.0f, 6, hillFar, Lerp(hillFar, Color::White(), 0.5f));
  Decor(world, t, "Hill", hillNear, {-30, -0.8f, -5});
  Decor(world, t, "Hill", hillNear, {33, -0.8f, 8});
  Decor(world, t, "Mountain", hillBack, {-48, -1.0f, 10});
  Decor(world, t, "Mountain", hillBack, {50, -1.0f, -8});

  // Fighting tiles carry a checkpoint, as tiles.json authors it (checked with the scene's data).
  TileCheckpoint authored;
  bool fights = false;
  if (const Json* entry = CheckpointEntry(world, look.path)) {
    std::string error;
    fights = ReadFields(*entry, authored, std::string("tiles.json: ") + look.path, &error);
    if (!fights) Debug::LogWarningOnce(error, "data", error + "; the tile has no checkpoint");
  }
  GameObject* checkpoint = world.CreateObject("CheckPoint", &t);
  checkpoint->transform().SetLocalPosition(authored.position);
  if (fights) {
    auto* cp = checkpoint->AddComponent<CheckPoint>();
    cp->gridData = authored.gridData;
    cp->type = authored.type;
  }
  GameObject* traps = world.CreateObject("Traps", &t);
  if (fights)
    for (const Vector3& at : authored.gloveTraps) AddGloveTrap(world, traps->transform(), at);
  if (std::string_view(look.path) == ResourcesTilePath::FanTile) BuildFanTrap(world, traps->transform());
  // The parts stay (static ones feed the navigation mesh); they draw as one mesh, the traps'
  // moving parts apart.
  GameObject* apart[] = {traps};
  MergeIntoMesh(*root, "Scenery", apart);
  return root;
}

}  // namespace

std::vector<std::string> TileTemplatePaths() {
  std::vector<std::string> paths;
  for (const TileLook& look : kTiles) paths.emplace_back(look.path);
  return paths;
}

void RegisterTileTemplates(World& world) {
  for (const TileLook& look : kTiles)
    world.resources().RegisterTemplate(look.path, [look](World& w) { return BuildTile(w, look); });
}

}  // namespace content
