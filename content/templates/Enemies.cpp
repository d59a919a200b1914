#include "content/templates/Enemies.h"

#include <string_view>
#include <tuple>
#include <vector>

#include "content/templates/Figures.h"
#include "content/templates/LowPoly.h"
#include "content/templates/SlicedDouble.h"
#include "content/templates/Tuning.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/navigation/NavMeshAgent.h"
#include "src/enemies/DamageComponent.h"
#include "src/enemies/Runner.h"
#include "src/enemies/SaberBossAnimationComponent.h"
#include "src/enemies/StandInEnemy.h"

using namespace engine;

namespace content {

namespace {

struct EnemyLook {
  const char* path;
  FigureLook figure;
  enum { Saber, Fists } weapon;
};

using Gear = FigureLook::Headgear;
constexpr const char* kRunnerAnimations = "animations/Runner.json";
const Color kSkin = Color::Hex(0xf1c27d);

// Each kind has its own colour and outline: a bandana runner in yellow with big gloves, a
// horned, caped boss in purple and gold (the shooters are in Shooters.cpp).
const EnemyLook kEnemies[] = {
    {"Runner",
     {Color::Hex(0xffd23f), Color::Hex(0xc68642), Color::Hex(0x14866d), 1.0f, Color::Hex(0xd62828), Gear::Bandana,
      false, false, true},
     EnemyLook::Fists},
    {"SaberBoss",
     {Color::Hex(0x7b2cbf), Color::Hex(0x8d5524), Color::Hex(0x240046), 1.35f, Color::Hex(0xffb703),
      Gear::HornedHelmet, true, true, false},
     EnemyLook::Saber},
};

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

namespace {

void AddWeapon(World& world, Transform& figure, int weapon) {
  Transform* arm = figure.Find("ArmR");
  if (!arm || weapon == EnemyLook::Fists) return;
  // The boss's blade glows red.
  GameObject* blade = world.CreateObject("Blade", arm);
  blade->transform().SetLocalPosition({0, -0.25f, 0.6f});
  blade->AddComponent<MeshFilter>()->SetSharedMesh(BoxMesh({0.06f, 0.06f, 1.2f}, Color::White()));
  auto glow = std::make_shared<Material>("Unlit");
  glow->SetColor(Color(1.0f, 0.15f, 0.1f));
  glow->SetFloat("_Intensity", 3.0f);
  blade->AddComponent<MeshRenderer>()->SetSharedMaterial(glow);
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

// The body a thrown runner leaves: one tumbling body at the hips holding every part, which
// keeps the figure whole (the engine has no joints), lying where physics drops it.
GameObject* BuildRagdoll(World& world, const FigureLook& look) {
  GameObject* root = world.CreateObject("Ragdoll");
  GameObject* hips = world.CreateObject("Body", &root->transform());
  hips->transform().SetLocalPosition({0, 0.95f, 0});
  GameObject* figure = BuildFigure(world, "Figure", look);
  figure->transform().SetParent(&hips->transform(), false);
  figure->transform().SetLocalPosition({0, -0.95f, 0});
  for (const char* part : {"Torso", "Hips", "Head", "ArmL", "ArmR", "LegL", "LegR"})
    if (Transform* t = figure->transform().Find(part))
      t->gameObject().AddComponent<BoxCollider>()->SetSize(t->gameObject().GetComponent<MeshFilter>()->sharedMesh()->bounds().size());
  auto* body = hips->AddComponent<Rigidbody>();
  body->SetMass(60);
  body->SetAngularDrag(0.5f);
  MergeIntoSkinnedMesh(*figure);
  return root;
}

GameObject* BuildEnemy(World& world, const EnemyLook& look) {
  if (std::string_view(look.path) == "Runner") return BuildRunner(world, look);
  GameObject* root = BuildFigure(world, look.path, look.figure);
  root->SetTag("Enemy");
  AddWeapon(world, root->transform(), look.weapon);
  // The boss is sliced when it dies: its static double waits under it.
  if (std::string_view(look.path) == "SaberBoss") AddSlicedDouble(world, *root, {2, 200});
  AddEnemyBody(*root);
  auto* enemy = root->AddComponent<StandInEnemy>();
  enemy->enemyData = ReadEnemyData(world, look.path);
  // One draw call per material for the whole body: every part a bone, so it still moves.
  MergeIntoSkinnedMesh(*root);
  return root;
}

}  // namespace

void RegisterEnemyTemplates(World& world) {
  // The body left by a runner the force hand throws, in the runner's colours.
  for (const EnemyLook& look : kEnemies)
    if (std::string_view(look.path) == "Runner")
      world.resources().RegisterTemplate("Ragdoll", [look](World& w) { return BuildRagdoll(w, look.figure); });
  for (const EnemyLook& look : kEnemies)
    world.resources().RegisterTemplate(look.path, [look](World& w) { return BuildEnemy(w, look); });
}

}  // namespace content
