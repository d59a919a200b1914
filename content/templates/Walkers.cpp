#include "content/templates/Walkers.h"

#include <string>

#include "content/templates/Enemies.h"
#include "content/templates/LowPoly.h"
#include "content/templates/Tuning.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshMerge.h"
#include "src/enemies/BossEnemy.h"
#include "src/enemies/DamageComponent.h"
#include "src/enemies/Enemy.h"
#include "src/enemies/RagdollTumble.h"
#include "src/enemies/StrokeCut.h"
#include "src/player/PlayerAnimationComponent.h"
#include "src/presentation/AutoDestroy.h"
#include "src/projectiles/Ak.h"

using namespace engine;

namespace content {

namespace {

// The colours of one walking figure.
struct WalkerLook {
  Color jersey, trousers, skin, hood, accent, boot, eyes, trim;
  float scale;
};

// A hooded raider in teal with a gold sash; the boss enemy an armoured gunner in steel and red,
// a third taller with a glowing visor. Both apart from the shooters' red, the runner's yellow
// and the saber boss's purple.
const WalkerLook kRaider{Color::Hex(0x2a9d8f), Color::Hex(0x264653), Color::Hex(0xc68642), Color::Hex(0x3d3a4b),
                         Color::Hex(0x1b1b1b), Color::Hex(0x201a16), Color::Hex(0xff7a1a), Color::Hex(0xe9c46a),
                         1.0f};
const WalkerLook kGunner{Color::Hex(0x5a6178), Color::Hex(0x22223b), Color::Hex(0x9c6644), Color::Hex(0x2b2d42),
                         Color::Hex(0x14213d), Color::Hex(0x111111), Color::Hex(0xff2a2a), Color::Hex(0xc1121f),
                         1.3f};
// The thrown body: burnt black by the saber, embers for eyes.
const WalkerLook kCharred{Color::Hex(0x2b2624), Color::Hex(0x1c1918), Color::Hex(0x3a302b), Color::Hex(0x2b2624),
                          Color::Hex(0x141212), Color::Hex(0x0f0d0c), Color::Hex(0xff5a00), Color::Hex(0x4a2a1a),
                          1.0f};

// The joints of a figure, for the parts and gear hung on them.
struct Skeleton {
  Transform *body, *hips, *spine, *head, *armL, *armR, *legL, *legR;
};

// The shared body: feet at the origin, facing +z, joints where the body bends.
Skeleton BuildBody(World& w, Transform& root, const WalkerLook& l) {
  Skeleton s{};
  s.body = &AddJoint(w, root, "Body", {0, 0, 0});
  s.hips = &AddJoint(w, *s.body, "Hips", {0, 0.95f, 0});
  AddFigurePart(w, *s.hips, "Pelvis", {0.46f, 0.24f, 0.28f}, l.trousers, {0, 0, 0});
  AddFigurePart(w, *s.hips, "Belt", {0.49f, 0.08f, 0.31f}, l.trim, {0, 0.1f, 0});
  Transform* legs[2];
  for (int i = 0; i < 2; ++i) {
    const float x = i ? 0.13f : -0.13f;
    legs[i] = &AddJoint(w, *s.hips, i ? "LegR" : "LegL", {x, -0.06f, 0});
    AddFigurePart(w, *legs[i], "Thigh", {0.2f, 0.84f, 0.22f}, l.trousers, {0, -0.42f, 0});
    AddFigurePart(w, *legs[i], "Boot", {0.23f, 0.16f, 0.32f}, l.boot, {0, -0.82f, 0.04f});
  }
  s.legL = legs[0];
  s.legR = legs[1];
  s.spine = &AddJoint(w, *s.hips, "Spine", {0, 0.12f, 0});
  AddFigurePart(w, *s.spine, "Torso", {0.58f, 0.54f, 0.34f}, l.jersey, {0, 0.27f, 0});
  s.head = &AddJoint(w, *s.spine, "Head", {0, 0.58f, 0});
  AddFigurePart(w, *s.head, "Face", {0.32f, 0.32f, 0.3f}, l.skin, {0, 0.16f, 0});
  for (float x : {-0.075f, 0.075f}) AddFigurePart(w, *s.head, "Eye", {0.07f, 0.045f, 0.02f}, l.eyes, {x, 0.17f, 0.155f});
  Transform* arms[2];
  for (int i = 0; i < 2; ++i) {
    arms[i] = &AddJoint(w, *s.spine, i ? "ArmR" : "ArmL", {i ? 0.37f : -0.37f, 0.5f, 0});
    AddFigurePart(w, *arms[i], "Sleeve", {0.16f, 0.6f, 0.18f}, l.jersey, {0, -0.28f, 0});
    AddFigurePart(w, *arms[i], "Glove", {0.18f, 0.18f, 0.18f}, l.accent, {0, -0.62f, 0.02f});
  }
  s.armL = arms[0];
  s.armR = arms[1];
  return s;
}

// The raider's hood, sash and machete.
void DressRaider(World& w, const Skeleton& s, const WalkerLook& l) {
  AddFigurePart(w, *s.head, "Hood", {0.4f, 0.38f, 0.34f}, l.hood, {0, 0.2f, -0.045f});
  AddFigurePart(w, *s.head, "HoodPeak", {0.22f, 0.1f, 0.16f}, l.hood, {0, 0.41f, 0.06f});
  AddFigurePart(w, *s.head, "Mask", {0.33f, 0.12f, 0.02f}, l.hood, {0, 0.05f, 0.155f});
  GameObject* sash = AddFigurePart(w, *s.spine, "Sash", {0.1f, 0.7f, 0.36f}, l.trim, {0, 0.28f, 0});
  sash->transform().SetLocalRotation(Euler(0, 0, 38));
  AddFigurePart(w, *s.armL, "Bracer", {0.19f, 0.14f, 0.2f}, l.trim, {0, -0.45f, 0});
  // Held point forward while the arm hangs, so the clips' raised arm lifts it overhead.
  AddFigurePart(w, *s.armR, "Hilt", {0.06f, 0.06f, 0.2f}, Color::Hex(0x4a2c17), {0, -0.64f, 0.1f});
  AddFigurePart(w, *s.armR, "Guard", {0.16f, 0.05f, 0.05f}, l.trim, {0, -0.64f, 0.2f});
  AddFigurePart(w, *s.armR, "Machete", {0.035f, 0.13f, 0.72f}, Color::Hex(0xe4e8ee), {0, -0.62f, 0.58f});
}

// The gunner's helmet, armour and heavy rifle; returns the rifle (turned to aim) and its Ak.
GameObject* DressGunner(World& w, const Skeleton& s, const WalkerLook& l, Ak** ak) {
  AddFigurePart(w, *s.head, "Helmet", {0.4f, 0.22f, 0.38f}, l.hood, {0, 0.27f, -0.01f});
  AddFigurePart(w, *s.head, "Visor", {0.36f, 0.08f, 0.04f}, l.eyes, {0, 0.18f, 0.17f});
  AddFigurePart(w, *s.head, "Jaw", {0.34f, 0.1f, 0.32f}, l.hood, {0, 0.04f, 0.0f});
  AddFigurePart(w, *s.spine, "ChestPlate", {0.5f, 0.34f, 0.06f}, l.trim, {0, 0.32f, 0.18f});
  AddFigurePart(w, *s.spine, "Backpack", {0.44f, 0.44f, 0.16f}, l.hood, {0, 0.3f, -0.24f});
  for (Transform* arm : {s.armL, s.armR})
    AddFigurePart(w, *arm, "ShoulderPad", {0.3f, 0.16f, 0.32f}, Color::Hex(0x8d99ae), {0, 0.02f, 0});
  for (Transform* leg : {s.legL, s.legR}) AddFigurePart(w, *leg, "KneePad", {0.22f, 0.14f, 0.06f}, l.trim, {0, -0.42f, 0.12f});
  // The rifle at the hip, along the body's forward; its muzzle just past the barrel's end.
  GameObject* rifle = AddFigurePart(w, *s.armR, "Rifle", {0.14f, 0.2f, 0.9f}, Color::Hex(0x2f3237), {0, -0.62f, 0.32f});
  AddFigurePart(w, rifle->transform(), "Barrel", {0.08f, 0.08f, 0.45f}, Color::Hex(0x1b1d21), {0, 0.03f, 0.66f});
  AddFigurePart(w, rifle->transform(), "Drum", {0.16f, 0.22f, 0.2f}, Color::Hex(0x3a3f47), {0, -0.18f, 0.05f});
  AddFigurePart(w, rifle->transform(), "Band", {0.1f, 0.1f, 0.06f}, l.trim, {0, 0.03f, 0.86f});
  GameObject* muzzle = w.CreateObject("Muzzle", &rifle->transform());
  muzzle->transform().SetLocalPosition({0, 0.03f, 0.95f});
  *ak = muzzle->AddComponent<Ak>();
  PlayTuning(w).Apply(kAkTuning, **ak);
  return rifle;
}

// What both kinds carry: body, agent, animator and the saber's stroke.
template <class Kind>
Kind* AddWalker(World& w, GameObject& root, const WalkerLook& look, const char* controller) {
  root.SetTag("Enemy");
  auto* capsule = root.AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, 1.0f, 0});  // a hair off the floor, so it never rubs it
  capsule->SetRadius(0.35f);
  capsule->SetHeight(1.9f);
  // Moved by its agent; the machine zeroes the body's velocities every step, and death gives
  // it gravity.
  auto* body = root.AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetAngularDrag(20);
  auto* agent = root.AddComponent<NavMeshAgent>();
  agent->radius = 0.45f;
  agent->height = 1.9f * look.scale;
  agent->acceleration = 10;
  agent->angularSpeed = 360;
  auto* animator = root.AddComponent<Animator>();
  animator->controller = AnimatorController::Load(controller);
  auto* animation = root.AddComponent<PlayerAnimationComponent>();
  animation->playerAnim = animator;
  root.AddComponent<DamageComponent>();
  auto* enemy = root.AddComponent<Kind>();
  enemy->enemyData = ReadEnemyData(w, std::string(Kind::kType).c_str());
  agent->speed = enemy->enemyData.moveSpeed;  // the kind's authored walking speed
  enemy->animatorObject = animation;
  PlayTuning(w).Apply(kStrokeCutTuning, *root.AddComponent<StrokeCut>());
  return enemy;
}

GameObject* BuildEnemy(World& w) {
  GameObject* root = w.CreateObject("Enemy");
  Skeleton s = BuildBody(w, root->transform(), kRaider);
  DressRaider(w, s, kRaider);
  MergeIntoSkinnedMesh(*root);
  AddWalker<Enemy>(w, *root, kRaider, "animations/Enemy.json");
  return root;
}

GameObject* BuildBossEnemy(World& w) {
  GameObject* root = w.CreateObject("BossEnemy");
  root->transform().SetLocalScale(Vector3(kGunner.scale));
  Skeleton s = BuildBody(w, root->transform(), kGunner);
  Ak* ak = nullptr;
  GameObject* rifle = DressGunner(w, s, kGunner, &ak);
  MergeIntoSkinnedMesh(*root);
  auto* enemy = AddWalker<BossEnemy>(w, *root, kGunner, "animations/BossEnemy.json");
  // Where its own bullet, turned back by the blade, kills it (the shooters' hit volume): the
  // bullet flies at the muzzle at its hip, from wherever up the blade it was met, so the body's
  // capsule alone lets most of them pass beside it. Local units, scaled by the figure.
  auto* hitVolume = root->AddComponent<BoxCollider>();
  hitVolume->SetIsTrigger(true);
  hitVolume->SetCenter({0, 1.05f, 1.3f});
  hitVolume->SetSize({1.1f, 1.6f, 3.8f});
  enemy->weapon = ak;
  enemy->gun = rifle;
  return root;
}

// Limp and flung: arms thrown up, legs apart, head back. One body from the hips, so it spins
// about its middle; it vanishes 4 s after it was thrown, as the shooters' ragdolls do.
GameObject* BuildRagdoll(World& w) {
  GameObject* root = w.CreateObject("Ragdoll");
  GameObject* torso = w.CreateObject("RagdollBody", &root->transform());
  torso->transform().SetLocalPosition({0, 0.95f, 0});
  Skeleton s = BuildBody(w, torso->transform(), kCharred);
  s.body->SetLocalPosition({0, -0.95f, 0});
  s.armL->SetLocalRotation(Euler(-20, 0, -145));
  s.armR->SetLocalRotation(Euler(-35, 0, 150));
  s.legL->SetLocalRotation(Euler(20, 0, -18));
  s.legR->SetLocalRotation(Euler(-25, 0, 14));
  s.head->SetLocalRotation(Euler(-30, 0, 0));
  s.spine->SetLocalRotation(Euler(-12, 0, 0));
  MergeIntoSkinnedMesh(*root);
  auto* box = torso->AddComponent<BoxCollider>();
  box->SetCenter({0, 0, 0});
  box->SetSize({0.6f, 1.7f, 0.4f});
  torso->AddComponent<Rigidbody>()->SetAngularDrag(0.5f);
  torso->AddComponent<RagdollTumble>();
  root->AddComponent<AutoDestroy>()->waitTime = 4;
  return root;
}

}  // namespace

void RegisterWalkerTemplates(World& world) {
  Resources& r = world.resources();
  r.RegisterTemplate("Enemy", &BuildEnemy);
  r.RegisterTemplate("BossEnemy", &BuildBossEnemy);
  r.RegisterTemplate("Ragdoll", &BuildRagdoll);
}

}  // namespace content
