#include "content/templates/Tiles.h"

#include <string>

#include "content/templates/LowPoly.h"
#include "engine/core/World.h"
#include "src/game/CheckPoint.h"
#include "src/game/TileTypes.h"

using namespace engine;

namespace content {

namespace {

constexpr float kTileLength = 30.0f;
constexpr float kTileWidth = 14.0f;

// What sets one tile apart from the others: ground colour and how much cover stands on it.
struct TileLook {
  const char* path;
  unsigned groundColor;
  int pillarPairs;     // scenery columns along both edges
  float pillarHeight;
  bool arena;          // a raised ring at the far end for the bosses
};

const TileLook kTiles[] = {
    {ResourcesTilePath::SpawnPointPath, 0x4a5d6e, 1, 2.0f, false},
    {ResourcesTilePath::DefaultTilePath, 0x56656f, 2, 2.5f, false},
    {ResourcesTilePath::SmallGridPath, 0x5b6b4e, 2, 3.0f, false},
    {ResourcesTilePath::LargeGridPAth, 0x6b5b4e, 3, 3.5f, false},
    {ResourcesTilePath::DoubleGridPAth, 0x6e4e4e, 3, 4.0f, false},
    {ResourcesTilePath::BossTilePath, 0x3e3550, 2, 5.0f, true},
    {ResourcesTilePath::FanTile, 0x3f5f66, 2, 3.0f, false},
    {ResourcesTilePath::SmallGrid2Path, 0x5e6e52, 2, 3.0f, false},
    {ResourcesTilePath::SmallGrid3Path, 0x617154, 2, 3.0f, false},
    {ResourcesTilePath::SaberBossPath, 0x4a2f45, 2, 6.0f, true},
    {ResourcesTilePath::BoxEnemyPath, 0x6e5e3e, 2, 3.0f, false},
    {ResourcesTilePath::RunnerEnemyPath, 0x705040, 2, 2.5f, false},
};

GameObject* BuildTile(World& world, const TileLook& look) {
  GameObject* root = world.CreateObject(look.path);
  root->SetStatic(true);
  Transform& t = root->transform();
  Color ground = Color::Hex(look.groundColor);
  AddMeshPart(world, t, "Ground", BoxMesh({kTileWidth, 0.5f, kTileLength}, ground), {0, -0.25f, 0});
  // A darker strip down the middle reads as the path the player is carried along.
  AddMeshPart(world, t, "Path", BoxMesh({2.5f, 0.52f, kTileLength}, Lerp(ground, Color::Black(), 0.35f)),
              {0, -0.25f, 0});
  Color stone = Lerp(ground, Color::White(), 0.35f);
  for (int i = 0; i < look.pillarPairs; ++i) {
    float z = -kTileLength * 0.5f + kTileLength * (i + 0.5f) / static_cast<float>(look.pillarPairs);
    for (float side : {-1.0f, 1.0f}) {
      auto pillar = BoxMesh({1.2f, look.pillarHeight, 1.2f}, stone);
      AddMeshPart(world, t, "Pillar", pillar, {side * (kTileWidth * 0.5f - 0.8f), look.pillarHeight * 0.5f, z});
    }
  }
  if (look.arena) {
    Color rim = Lerp(ground, Color::Hex(0xc04040), 0.4f);
    AddMeshPart(world, t, "ArenaFar", BoxMesh({kTileWidth, 1.0f, 1.0f}, rim), {0, 0.5f, kTileLength * 0.5f - 2});
    AddMeshPart(world, t, "ArenaLeft", BoxMesh({1.0f, 1.0f, 10.0f}, rim), {-kTileWidth * 0.5f + 1.5f, 0.5f, 8});
    AddMeshPart(world, t, "ArenaRight", BoxMesh({1.0f, 1.0f, 10.0f}, rim), {kTileWidth * 0.5f - 1.5f, 0.5f, 8});
  }
  // The checkpoint stands ahead of centre unless tiles.json places it; fighting tiles carry one.
  GameObject* checkpoint = world.CreateObject("CheckPoint", &t);
  checkpoint->transform().SetLocalPosition({0, 0, 6});
  TileCheckpoint authored;
  std::string where;
  const Json* tiles = world.resources().LoadJson("tiles.json");
  if (tiles && tiles->is_object() && tiles->contains(look.path) &&
      ReadTileCheckpoint((*tiles)[look.path], &authored, &where) && authored.present) {
    checkpoint->transform().SetLocalPosition(authored.position);
    auto* cp = checkpoint->AddComponent<CheckPoint>();
    cp->gridData = authored.grid;
    cp->type = static_cast<CheckPoint::EnemyType>(authored.type);
  }
  world.CreateObject("Traps", &t);
  return root;
}

}  // namespace

bool ReadTileCheckpoint(const Json& entry, TileCheckpoint* out, std::string* where) {
  *out = TileCheckpoint{};
  if (!entry.is_object()) {
    *where = "expected an object (empty for a tile without a checkpoint)";
    return false;
  }
  if (entry.empty()) return true;
  out->present = true;
  if (entry.contains("type")) {
    const Json& t = entry["type"];
    static const char* kNames[] = {"normalEnemy", "boss", "none"};
    bool ok = false;
    if (t.is_number_integer() && t.get<int>() >= 0 && t.get<int>() <= 2) {
      out->type = t.get<int>();
      ok = true;
    } else if (t.is_string()) {
      for (int i = 0; i < 3; ++i)
        if (t.get<std::string>() == kNames[i]) {
          out->type = i;
          ok = true;
        }
    }
    if (!ok) {
      *where = "type: expected normalEnemy, boss or none (or 0, 1, 2)";
      return false;
    }
  }
  if (entry.contains("gridData") && !GridData::FromJson(entry["gridData"], &out->grid, where)) {
    *where = "gridData." + *where;
    return false;
  }
  if (entry.contains("position")) {
    const Json& p = entry["position"];
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
      *where = "position: expected a list of three numbers";
      return false;
    }
    out->position = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
  for (auto it = entry.begin(); it != entry.end(); ++it)
    if (it.key() != "type" && it.key() != "gridData" && it.key() != "position") {
      *where = it.key() + ": unknown field (expected type, gridData, position)";
      return false;
    }
  return true;
}

void RegisterTileTemplates(World& world) {
  for (const TileLook& look : kTiles)
    world.resources().RegisterTemplate(look.path, [look](World& w) { return BuildTile(w, look); });
}

}  // namespace content
