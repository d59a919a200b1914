#include "content/templates/Boss.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/templates/LowPoly.h"
#include "content/templates/Saber.h"
#include "content/templates/SlicedDouble.h"
#include "content/templates/Tuning.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/geometry/Primitives.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "src/enemies/DamageComponent.h"
#include "src/enemies/SaberBoss.h"
#include "src/enemies/SaberBossAnimationComponent.h"
#include "src/enemies/SaberBossSword.h"
#include "src/presentation/AutoDestroy.h"

using namespace engine;

namespace content {

namespace {

// Half a head taller than anyone else, and broad: the duel's opponent reads at a glance.
constexpr float kFigureScale = 1.5f;
constexpr float kHeight = 1.95f * kFigureScale;  // feet to horn tips, units
constexpr float kBladeLength = 1.5f;  // figure units, from the emitter
// Dark violet armour with gold trim, a blood-red cape, a red blade: every other figure is
// bright and the player's blade is blue.
const Color kArmour = Color::Hex(0x4a1a7a);
const Color kUnder = Color::Hex(0x1e0b33);
const Color kGold = Color::Hex(0xffb703);
const Color kCape = Color::Hex(0x9d0208);
const Color kMask = Color::Hex(0x2b2118);
const Color kEyes = Color::Hex(0xff2a1a);
const Color kSteel = Color::Hex(0xc7ccd6);
const Color kBladeCore = Color::Hex(0xfff0ee);
const Color kBladeEdge = Color::Hex(0xff1a1a);

// An empty joint that the clips turn; the parts hang below it.
Transform& Joint(World& w, Transform& parent, const char* name, Vector3 at) {
  GameObject* go = w.CreateObject(name, &parent);
  go->transform().SetLocalPosition(at);
  return go->transform();
}

GameObject* Part(World& w, Transform& parent, const char* name, Vector3 size, const Color& c, Vector3 at,
                 Quaternion turn = quat::identity) {
  GameObject* go = AddMeshPart(w, parent, name, BoxMesh(size, c), at);
  go->SetStatic(false);
  go->transform().SetLocalRotation(turn);
  return go;
}

std::shared_ptr<Mesh> Tinted(const char* name, std::shared_ptr<Mesh> mesh, const Color& c, Vector3 at = {0, 0, 0}) {
  const MeshPiece piece{std::move(mesh), at, quat::identity, c};
  return CombinedMesh(name, std::span<const MeshPiece>(&piece, 1));
}

std::shared_ptr<Material> Glowing(const char* shader, const Color& c, float intensity) {
  auto m = std::make_shared<Material>(shader);
  m->SetColor(c);
  m->SetFloat("_Intensity", intensity);
  return m;
}

// The saber: hilt in the fist, the blade along the joint's +z (forward while the arm hangs).
// The white-hot core is part of the figure (and of its double); the glow around it is not.
void BuildSaber(World& w, Transform& hand) {
  Transform& saber = Joint(w, hand, "Saber", {0, -0.7f, 0.04f});
  // Along the blade's own +y, turned onto the joint's +z.
  GameObject* hilt = AddMeshPart(w, saber, "Hilt",
                                 CombinedMesh("BossHilt", std::vector<MeshPiece>{
                                                              {CreateCylinderMesh(0.04f, 0.3f, 10), {0, -0.15f, 0},
                                                               quat::identity, kSteel},
                                                              {CreateCylinderMesh(0.055f, 0.06f, 10), {0, 0.13f, 0},
                                                               quat::identity, kGold},
                                                              {CreateCylinderMesh(0.05f, 0.05f, 10), {0, -0.2f, 0},
                                                               quat::identity, kGold},
                                                          }),
                                 {0, 0, 0});
  hilt->SetStatic(false);
  hilt->transform().SetLocalRotation(Euler(90, 0, 0));
  // From the emitter, along the joint's +z.
  GameObject* blade = w.CreateObject("Blade", &saber);
  blade->transform().SetLocalPosition({0, 0, 0.19f});
  blade->transform().SetLocalRotation(Euler(90, 0, 0));
  blade->SetTag("Enemy");
  GameObject* core = w.CreateObject("Core", &blade->transform());
  core->AddComponent<MeshFilter>()->SetSharedMesh(
      Tinted("BossBladeCore", CreateCylinderMesh(0.03f, kBladeLength, 8), Color::White()));
  core->AddComponent<MeshRenderer>()->SetSharedMaterial(Glowing("Unlit", kBladeCore, 1.4f));
}

// Added after the double is made, so the pieces carry the blade's core but not its light: a
// saturated red edge (it reads on the bright sky) and a red glow, as the player's saber has blue.
void AddBladeGlow(World& w, Transform& figure) {
  Transform* blade = figure.Find("Body/Hips/Spine/ArmR/Saber/Blade");
  if (!blade) return;
  AddBladeLight(w, *blade, "Edge", {kBladeLength, 0.11f, kBladeEdge, 1.0f, "Transparent", 0.05f});
  AddBladeLight(w, *blade, "Glow", {kBladeLength, 0.26f, kBladeEdge, 0.6f, "Additive", 0.05f});
}

// Gold stars circling over the head and a drizzle of sparks: shown while the boss is dizzy.
GameObject* AddStunStars(World& w, Transform& head) {
  GameObject* stars = w.CreateObject("StunStars", &head);
  stars->transform().SetLocalPosition({0, 0.62f, 0});
  stars->AddComponent<AutoRotate>()->angleRotatedPerFrame = 5;
  auto starMesh = Tinted("BossStar", CreateSphereMesh(0.07f, 0), Color::White());
  auto starMaterial = Glowing("Unlit", kGold, 2.5f);
  for (int i = 0; i < 5; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 5.0f;
    GameObject* star = w.CreateObject("Star", &stars->transform());
    star->transform().SetLocalPosition({0.34f * std::cos(a), 0.04f * static_cast<float>(i % 2), 0.34f * std::sin(a)});
    star->transform().SetLocalRotation(Euler(45, 45 * static_cast<float>(i), 0));
    star->AddComponent<MeshFilter>()->SetSharedMesh(starMesh);
    auto* r = star->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(starMaterial);
    r->castShadows = false;
  }
  auto* sparks = stars->AddComponent<ParticleSystem>();
  sparks->simulationSpace = SimulationSpace::Local;
  sparks->rateOverTime = 14;
  sparks->startLifetimeMin = 0.4f;
  sparks->startLifetimeMax = 0.8f;
  sparks->startSpeedMin = 0.2f;
  sparks->startSpeedMax = 0.5f;
  sparks->startSizeMin = 0.05f;
  sparks->startSizeMax = 0.1f;
  sparks->spreadAngle = 180;
  sparks->startColor = Color(1, 0.85f, 0.3f, 1);
  sparks->endColor = Color(1, 0.6f, 0.1f, 0);
  return stars;
}

Transform& BuildBody(World& w, Transform& figure) {
  Transform& body = Joint(w, figure, "Body", {0, 0, 0});
  Transform& hips = Joint(w, body, "Hips", {0, 1.0f, 0});
  Part(w, hips, "Pelvis", {0.5f, 0.26f, 0.3f}, kUnder, {0, 0, 0});
  Part(w, hips, "Belt", {0.54f, 0.09f, 0.34f}, kGold, {0, 0.1f, 0});
  Part(w, hips, "Tasset", {0.34f, 0.3f, 0.05f}, kArmour, {0, -0.13f, 0.17f});
  for (auto [name, x] : {std::pair{"LegL", -0.14f}, std::pair{"LegR", 0.14f}}) {
    Transform& leg = Joint(w, hips, name, {x, -0.08f, 0});
    Part(w, leg, "Thigh", {0.22f, 0.88f, 0.24f}, kUnder, {0, -0.44f, 0});
    Part(w, leg, "KneeGuard", {0.24f, 0.13f, 0.07f}, kGold, {0, -0.45f, 0.13f});
    Part(w, leg, "Boot", {0.26f, 0.16f, 0.36f}, kMask, {0, -0.86f, 0.05f});
  }
  Transform& spine = Joint(w, hips, "Spine", {0, 0.13f, 0});
  Part(w, spine, "Torso", {0.68f, 0.62f, 0.4f}, kArmour, {0, 0.31f, 0});
  Part(w, spine, "ChestPlate", {0.46f, 0.34f, 0.04f}, Lerp(kArmour, kGold, 0.35f), {0, 0.36f, 0.21f});
  Part(w, spine, "Emblem", {0.12f, 0.12f, 0.02f}, kEyes, {0, 0.38f, 0.235f}, Euler(0, 0, 45));
  Part(w, spine, "Cape", {0.64f, 1.25f, 0.04f}, kCape, {0, -0.02f, -0.23f}, Euler(-6, 0, 0));
  Transform& head = Joint(w, spine, "Head", {0, 0.64f, 0});
  Part(w, head, "Mask", {0.34f, 0.34f, 0.32f}, kMask, {0, 0.17f, 0});
  Part(w, head, "Helmet", {0.42f, 0.2f, 0.4f}, kGold, {0, 0.32f, -0.01f});
  Part(w, head, "Crest", {0.06f, 0.14f, 0.36f}, kCape, {0, 0.46f, -0.02f});
  Part(w, head, "Eyes", {0.26f, 0.05f, 0.02f}, kEyes, {0, 0.19f, 0.165f});
  auto horn = ConeMesh(0.065f, 0.34f, 5, kGold, Color::White());
  for (float x : {-0.19f, 0.19f}) {
    GameObject* h = AddMeshPart(w, head, "Horn", horn, {x, 0.36f, 0});
    h->SetStatic(false);
    h->transform().SetLocalRotation(Euler(0, 0, x < 0 ? 35.0f : -35.0f));
  }
  for (auto [name, x] : {std::pair{"ArmL", -0.44f}, std::pair{"ArmR", 0.44f}}) {
    Transform& arm = Joint(w, spine, name, {x, 0.54f, 0});
    Part(w, arm, "ShoulderPad", {0.3f, 0.15f, 0.32f}, kGold, {0, 0.05f, 0});
    Part(w, arm, "Sleeve", {0.18f, 0.64f, 0.2f}, kArmour, {0, -0.32f, 0});
    Part(w, arm, "Gauntlet", {0.21f, 0.2f, 0.22f}, kMask, {0, -0.66f, 0.02f});
    if (x > 0) BuildSaber(w, arm);
  }
  return body;
}

// Tuning of the boss from enemies.json, when present; the scene checked the file before play.
EnemyData ReadBossData(World& world) {
  EnemyData data;
  const Json* all = world.resources().LoadJson("enemies.json");
  std::string error;
  if (all && all->is_object())
    if (auto it = all->find(kBossTemplate); it != all->end() &&
        !ReadFields(*it, data, std::string("enemies.json: ") + kBossTemplate, &error))
      Debug::LogWarningOnce(error, "data", error);
  return data;
}

GameObject* BuildFigureParts(World& w) {
  GameObject* figure = w.CreateObject("Figure");
  figure->transform().SetLocalScale(Vector3(kFigureScale));
  BuildBody(w, figure->transform());
  return figure;
}

// The haze round the blade and the stun stars, then one skinned mesh and the animator.
void FinishFigure(World& w, GameObject& figure) {
  AddBladeGlow(w, figure.transform());
  GameObject* stars = nullptr;
  if (Transform* head = figure.transform().Find("Body/Hips/Spine/Head")) stars = AddStunStars(w, *head);
  // One draw per material: every part a bone, so the clips still move it.
  GameObject* apart[] = {stars};
  MergeIntoSkinnedMesh(figure, apart);
  auto* animator = figure.AddComponent<Animator>();
  animator->controller = AnimatorController::Load("animations/SaberBoss.json");
  figure.AddComponent<SaberBossAnimationComponent>()->saberBossAnim = animator;
}

GameObject* BuildBoss(World& w) {
  GameObject* root = w.CreateObject(kBossTemplate);
  root->SetTag("Enemy");
  // The boss faces its +z away from the player; its figure is turned round inside it.
  GameObject* figure = BuildFigureParts(w);
  figure->transform().SetParent(&root->transform(), false);
  figure->transform().SetLocalRotation(Euler(0, 180, 0));
  // Made from the parts before they merge: the pieces carry the blade's core, not its haze.
  GameObject* slicedBody = AddSlicedDouble(w, *root, {2, 150, true});
  FinishFigure(w, *figure);

  // A trigger: bullets fly through the boss and count for the force meter (SaberBoss).
  auto* capsule = root->AddComponent<CapsuleCollider>();
  capsule->SetIsTrigger(true);
  capsule->SetCenter({0, kHeight * 0.5f, 0});
  capsule->SetRadius(0.5f);
  capsule->SetHeight(kHeight);
  auto* body = root->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  root->AddComponent<DamageComponent>();

  auto* boss = root->AddComponent<SaberBoss>();
  boss->enemyData = ReadBossData(w);
  PlayTuning(w).Apply(kSaberBossTuning, *boss);
  boss->meshCuttingObject = slicedBody;
  if (Transform* stars = figure->transform().Find("Body/Hips/Spine/Head/StunStars"))
    boss->stunParticleObject = &stars->gameObject();
  boss->animatorObject = figure->GetComponent<SaberBossAnimationComponent>();
  if (Transform* blade = figure->transform().Find("Body/Hips/Spine/ArmR/Saber/Blade"))
    blade->gameObject().AddComponent<SaberBossSword>()->m_saberBoss = boss;

  // It walks at its data's speed and never turns by walking: the boss turns itself.
  auto* agent = root->AddComponent<NavMeshAgent>();
  agent->speed = boss->enemyData.moveSpeed;
  agent->angularSpeed = 0;
  agent->radius = 0.5f;
  agent->height = kHeight;
  agent->SetEnabled(false);  // the approach switches it on
  return root;
}

}  // namespace

GameObject* BuildBossFigure(World& w) {
  GameObject* figure = BuildFigureParts(w);
  FinishFigure(w, *figure);
  return figure;
}

void RegisterBossTemplate(World& world) { world.resources().RegisterTemplate(kBossTemplate, &BuildBoss); }

}  // namespace content
