#include "content/templates/Enemies.h"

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
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshMerge.h"
#include "src/enemies/DamageComponent.h"
#include "src/enemies/Runner.h"
#include "src/enemies/SaberBossAnimationComponent.h"

using namespace engine;

namespace content {

namespace {

struct EnemyLook {
  const char* path;
  FigureLook figure;
};

constexpr const char* kRunnerAnimations = "animations/Runner.json";

// A bandana runner in yellow with big gloves. The shooters are templates of their own
// (Shooters.h), and so is the saber boss (Boss.h).
const EnemyLook kRunner{"Runner",
                        {Color::Hex(0xffd23f), Color::Hex(0xc68642), Color::Hex(0x14866d), 1.0f,
                         Color::Hex(0xd62828), FigureLook::Headgear::Bandana, false, false, true}};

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
  world.resources().RegisterTemplate(kRunner.path, [](World& w) { return BuildRunner(w, kRunner); });
  // "Ragdoll", the body a thrown runner or shooter leaves, is the walkers' (Walkers.cpp).
  RegisterBossTemplate(world);
}

}  // namespace content
