#include "content/templates/Enemies.h"

#include <string_view>
#include <tuple>
#include <vector>

#include "content/templates/Boss.h"
#include "content/templates/Figures.h"
#include "content/templates/LowPoly.h"
#include "content/templates/SlicedDouble.h"
#include "content/templates/Tuning.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshRenderer.h"
#include "src/enemies/DamageComponent.h"
#include "src/enemies/Runner.h"
#include "src/enemies/SaberBossAnimationComponent.h"
#include "src/enemies/StandInEnemy.h"
#include "src/enemies/StandInShooting.h"
#include "src/projectiles/Ak.h"
#include "src/slicing/MeshCutting.h"

using namespace engine;

namespace content {

namespace {

struct EnemyLook {
  const char* path;
  FigureLook figure;
  enum { Rifle, Fists } weapon;
};

using Gear = FigureLook::Headgear;
constexpr const char* kRunnerAnimations = "animations/Runner.json";
const Color kSkin = Color::Hex(0xf1c27d);

// Each kind has its own colour and outline: helmeted rifle men in red (orange on towers), a
// bandana runner in yellow with big gloves. The saber boss is a template of its own (Boss.h).
const EnemyLook kEnemies[] = {
    {"Shooter",
     {Color::Hex(0xe63946), kSkin, Color::Hex(0x1d3557), 1.0f, Color::Hex(0x2b2d42), Gear::Helmet, false, false, false},
     EnemyLook::Rifle},
    {"ShooterOnBox",
     {Color::Hex(0xff8c1a), kSkin, Color::Hex(0x3a2e6e), 1.0f, Color::Hex(0x4a5a2a), Gear::Helmet, true, false, false},
     EnemyLook::Rifle},
    {"Runner",
     {Color::Hex(0xffd23f), Color::Hex(0xc68642), Color::Hex(0x14866d), 1.0f, Color::Hex(0xd62828), Gear::Bandana,
      false, false, true},
     EnemyLook::Fists},
};

// The rifle's Ak fires from its muzzle; null for other weapons.
Ak* AddWeapon(World& world, Transform& figure, int weapon) {
  Transform* arm = figure.Find("ArmR");
  if (!arm || weapon == EnemyLook::Fists) return nullptr;
  if (weapon == EnemyLook::Rifle) {
    GameObject* gun = AddMeshPart(world, *arm, "Rifle", BoxMesh({0.1f, 0.14f, 0.8f}, Color::Hex(0x2e2e33)),
                                  {0, -0.22f, 0.3f});
    gun->SetStatic(false);
    // Stock, scope and a bright muzzle band make the rifle read at a distance.
    for (auto [part, size, at, colour] :
         {std::tuple{"Stock", Vector3{0.11f, 0.2f, 0.22f}, Vector3{0, -0.06f, -0.42f}, 0x8a5a2b},
          std::tuple{"Scope", Vector3{0.06f, 0.07f, 0.28f}, Vector3{0, 0.1f, 0.02f}, 0x15151a},
          std::tuple{"Muzzle", Vector3{0.12f, 0.12f, 0.06f}, Vector3{0, 0, 0.41f}, 0xffb000}}) {
      GameObject* p = AddMeshPart(world, gun->transform(), part, BoxMesh(size, Color::Hex(colour)), at);
      p->SetStatic(false);
    }
    // Just past the barrel's end, clear of the shooter's own collider.
    GameObject* muzzle = world.CreateObject("Muzzle", &gun->transform());
    muzzle->transform().SetLocalPosition({0, 0, 0.5f});
    auto* ak = muzzle->AddComponent<Ak>();
    PlayTuning(world).Apply(kAkTuning, *ak);
    return ak;
  }
  return nullptr;
}

// The body every enemy stands in: a capsule and a kinematic body on the root, its damage look.
void AddEnemyBody(GameObject& root) {
  auto* capsule = root.AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, 0.95f, 0});
  capsule->SetRadius(0.35f);
  capsule->SetHeight(1.9f);
  auto* body = root.AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  root.AddComponent<DamageComponent>();
}

// Joints where the runner's limbs bend: each part is hung under a pivot at its top, so a clip
// turns an arm at the shoulder and a leg at the hip.
void AddLimbJoints(World& world, Transform& figure) {
  const struct {
    const char* part;
    const char* joint;
    Vector3 at;
  } joints[] = {{"ArmL", "ShoulderL", {-0.38f, 1.58f, 0}},
                {"ArmR", "ShoulderR", {0.38f, 1.58f, 0}},
                {"LegL", "HipL", {-0.13f, 0.84f, 0}},
                {"LegR", "HipR", {0.13f, 0.84f, 0}}};
  for (const auto& j : joints) {
    Transform* part = figure.Find(j.part);
    if (!part) continue;
    GameObject* pivot = world.CreateObject(j.joint, &figure);
    pivot->SetStatic(false);
    pivot->transform().SetLocalPosition(j.at);
    part->SetParent(&pivot->transform(), true);
  }
}

// The runner's look as a jointed, merged figure under `parent`, facing along parent's -z.
GameObject* BuildRunnerFigure(World& world, const FigureLook& look, Transform& parent) {
  GameObject* figure = BuildFigure(world, "Figure", look);
  figure->transform().SetParent(&parent, false);
  figure->transform().SetLocalRotation(AngleAxis(180, vec3::up));
  AddLimbJoints(world, figure->transform());
  return figure;
}

// The real runner. Its root turns its forward axis away from the player (the runner's facing
// rule), so the figure under it is turned about and looks at the player; the navigation agent
// does not turn it (angularSpeed 0): the facing rule does, all the way in.
GameObject* BuildRunner(World& world, const EnemyLook& look) {
  GameObject* root = world.CreateObject(look.path);
  root->SetTag("Enemy");
  AddEnemyBody(*root);
  GameObject* figure = BuildRunnerFigure(world, look.figure, root->transform());
  GameObject* sliced = AddSlicedDouble(world, *figure, {1, 150});
  auto* animator = figure->AddComponent<Animator>();
  animator->controller = AnimatorController::Load(kRunnerAnimations);
  auto* animation = figure->AddComponent<SaberBossAnimationComponent>();
  animation->saberBossAnim = animator;
  MergeIntoSkinnedMesh(*figure);

  auto* runner = root->AddComponent<Runner>();
  runner->enemyData = ReadEnemyData(world, look.path);
  PlayTuning(world).Apply(kRunnerTuning, *runner);
  runner->animatorObject = animation;
  runner->meshCuttingObject = sliced;
  auto* agent = root->AddComponent<NavMeshAgent>();
  agent->speed = runner->enemyData.moveSpeed;
  agent->acceleration = 24;
  agent->angularSpeed = 0;
  return root;
}

GameObject* BuildEnemy(World& world, const EnemyLook& look) {
  if (std::string_view(look.path) == "Runner") return BuildRunner(world, look);
  GameObject* root = BuildFigure(world, look.path, look.figure);
  root->SetTag("Enemy");
  Ak* rifle = AddWeapon(world, root->transform(), look.weapon);
  AddEnemyBody(*root);
  auto* enemy = root->AddComponent<StandInEnemy>();
  enemy->enemyData = ReadEnemyData(world, look.path);
  if (rifle) {
    enemy->weapon = rifle;
    auto* shooting = root->AddComponent<StandInShooting>();
    PlayTuning(world).Apply(kStandInShootingTuning, *shooting);
    shooting->rifle = &rifle->transform().parent()->gameObject();
  }
  GameObject* box = nullptr;
  if (std::string_view(look.path) == "ShooterOnBox") {
    // The tower it stands on reaches down to the ground 15 units below: planks with a band
    // every couple of metres, one mesh of its own, so it draws in one call apart from the
    // figure and its slicer cuts the bands with it.
    std::vector<MeshPiece> tower = {{BoxMesh({2.2f, 15.0f, 2.2f}, Color::Hex(0xc98b4f))}};
    auto band = BoxMesh({2.3f, 0.25f, 2.3f}, Color::Hex(0x5e3b1e));
    for (int i = 0; i < 7; ++i) tower.push_back({band, {0, 7.4f - 2.2f * static_cast<float>(i), 0}});
    box = AddMeshPart(world, root->transform(), "Box", CombinedMesh("Tower", tower), {0, -7.5f, 0});
    box->SetStatic(false);
    box->SetTag("Box");
    box->AddComponent<BoxCollider>()->SetSize({2.2f, 15.0f, 2.2f});
    box->AddComponent<MeshCutting>()->ExplodeForce = 30;  // cut in two when it falls
  }
  // One draw call per material for the whole body: every part a bone, so it still moves.
  GameObject* apart[] = {box};  // null without a tower: keeps nothing apart
  MergeIntoSkinnedMesh(*root, apart);
  return root;
}

}  // namespace

EnemyData ReadEnemyData(World& world, const char* path) {
  EnemyData data;
  const Json* all = world.resources().LoadJson("enemies.json");
  std::string error;
  if (all && all->is_object())
    if (auto it = all->find(path); it != all->end() && !ReadFields(*it, data, std::string("enemies.json: ") + path, &error))
      Debug::LogWarningOnce(error, "data", error);
  return data;
}

void RegisterEnemyTemplates(World& world) {
  // "Ragdoll", the body a thrown runner leaves, is the walkers' (Walkers.cpp): one template.
  for (const EnemyLook& look : kEnemies)
    world.resources().RegisterTemplate(look.path, [look](World& w) { return BuildEnemy(w, look); });
  RegisterBossTemplate(world);
}

}  // namespace content
