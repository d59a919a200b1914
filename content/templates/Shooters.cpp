#include "content/templates/Shooters.h"

#include <memory>
#include <string_view>
#include <vector>

#include "content/templates/Enemies.h"
#include "content/templates/Figures.h"
#include "content/templates/LowPoly.h"
#include "content/templates/Tuning.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/geometry/Primitives.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshRenderer.h"
#include "src/enemies/DamageComponent.h"
#include "src/enemies/HitFlash.h"
#include "src/enemies/Shooter.h"
#include "src/enemies/ShooterAim.h"
#include "src/player/PlayerAnimationComponent.h"
#include "src/player/RagdollController.h"
#include "src/projectiles/Ak.h"
#include "src/slicing/MeshCutting.h"
#include "src/traps/GloveGun.h"

using namespace engine;

namespace content {

namespace {

constexpr const char* kShooterAnimations = "animations/Shooter.json";
constexpr float kBoxShooterHeight = 15;  // where the checkpoint puts a box shooter

enum class Arms { Rifle, GloveGun };

struct ShooterKind {
  const char* path;
  FigureLook look;
  Arms arms;
  bool onBox;
};

using Gear = FigureLook::Headgear;
const Color kSkin = Color::Hex(0xf1c27d);

// Helmeted riflemen in red (orange on the towers), a green glove gunner with shoulder pads.
const ShooterKind kShooters[] = {
    {"Shooter", {Color::Hex(0xe63946), kSkin, Color::Hex(0x1d3557), 1, Color::Hex(0x2b2d42), Gear::Helmet, false, false, false},
     Arms::Rifle, false},
    {"ShooterOnBox",
     {Color::Hex(0xff8c1a), kSkin, Color::Hex(0x3a2e6e), 1, Color::Hex(0x4a5a2a), Gear::Helmet, true, false, false},
     Arms::Rifle, true},
    {"GloveGunShooter",
     {Color::Hex(0x2a9d4b), Color::Hex(0xc68642), Color::Hex(0x264653), 1, Color::Hex(0xe9c46a), Gear::Bandana, true, false, false},
     Arms::GloveGun, false},
};

std::shared_ptr<Material> Glow(const Color& c, float intensity) {
  auto m = std::make_shared<Material>("Unlit");
  m->SetColor(c);
  m->SetFloat("_Intensity", intensity);
  return m;
}

GameObject* Part(World& w, Transform& parent, const char* name, std::shared_ptr<Mesh> mesh, Vector3 at) {
  GameObject* p = AddMeshPart(w, parent, name, std::move(mesh), at);
  p->SetStatic(false);
  return p;
}

// A glowing mesh that casts no shadow (so figures' merging leaves it alone).
GameObject* Light(World& w, Transform& parent, const char* name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material) {
  GameObject* go = w.CreateObject(name, &parent);
  go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  r->castShadows = false;
  return go;
}

struct Gun {
  Weapon* weapon = nullptr;
  GameObject* muzzle = nullptr;
  GameObject* glow = nullptr;
  GameObject* flash = nullptr;
};

// The weapon in the right hand. In the bind pose the arm hangs and the gun points down it; the
// aim clip raises the arm, and the gun points ahead. Its "Muzzle" object fires along its forward.
Gun AddGun(World& w, Transform& figure, Arms arms) {
  Gun gun;
  Transform* hand = figure.Find("Body/Hips/Spine/ArmR");
  if (!hand) return gun;
  GameObject* holder = w.CreateObject(arms == Arms::Rifle ? "Rifle" : "GloveCannon", hand);
  holder->transform().SetLocalPosition({0, -0.62f, 0.04f});
  holder->transform().SetLocalRotation(Euler(90, 0, 0));  // its +z down the arm, its +y the arm's front
  Transform& h = holder->transform();
  float muzzleAt = 0;
  if (arms == Arms::Rifle) {
    Part(w, h, "Barrel", BoxMesh({0.1f, 0.14f, 0.8f}, Color::Hex(0x2e2e33)), {0, 0, 0.22f});
    Part(w, h, "Stock", BoxMesh({0.11f, 0.2f, 0.22f}, Color::Hex(0x8a5a2b)), {0, -0.06f, -0.22f});
    Part(w, h, "Scope", BoxMesh({0.06f, 0.07f, 0.28f}, Color::Hex(0x15151a)), {0, 0.1f, 0.2f});
    Part(w, h, "Band", BoxMesh({0.12f, 0.12f, 0.06f}, Color::Hex(0xffb000)), {0, 0, 0.6f});
    muzzleAt = 0.7f;
  } else {
    Part(w, h, "Barrel", BoxMesh({0.22f, 0.22f, 0.7f}, Color::Hex(0x3d5a40)), {0, 0, 0.22f});
    Part(w, h, "Mouth", BoxMesh({0.3f, 0.3f, 0.1f}, Color::Hex(0xe9c46a)), {0, 0, 0.58f});
    Part(w, h, "Fist", BoxMesh({0.24f, 0.22f, 0.2f}, Color::Hex(0xd62828)), {0, 0, 0.66f});
    muzzleAt = 0.85f;
  }
  // Just past the barrel's end, clear of the shooter's own capsule.
  gun.muzzle = w.CreateObject("Muzzle", &h);
  gun.muzzle->transform().SetLocalPosition({0, 0, muzzleAt});
  if (arms == Arms::Rifle) {
    auto* ak = gun.muzzle->AddComponent<Ak>();
    PlayTuning(w).Apply(kAkTuning, *ak);
    gun.weapon = ak;
  } else {
    gun.weapon = gun.muzzle->AddComponent<GloveGun>();
  }
  static const auto sphere = CreateSphereMesh(0.5f, 1);
  static const auto glowMaterial = Glow(Color(1.0f, 0.35f, 0.12f), 3.0f);
  static const auto flashMaterial = Glow(Color(1.0f, 0.92f, 0.6f), 5.0f);
  gun.glow = Light(w, gun.muzzle->transform(), "MuzzleGlow", sphere, glowMaterial);
  gun.flash = Light(w, gun.muzzle->transform(), "MuzzleFlash", sphere, flashMaterial);
  gun.flash->transform().SetLocalScale({0.55f, 0.55f, 0.9f});
  gun.flash->transform().SetLocalPosition({0, 0, 0.2f});
  return gun;
}

// The figure's animator and the component the shooter selects its states through.
PlayerAnimationComponent* Animate(GameObject& figure) {
  auto* animator = figure.AddComponent<Animator>();
  animator->controller = AnimatorController::Load(kShooterAnimations);
  auto* animation = figure.AddComponent<PlayerAnimationComponent>();
  animation->playerAnim = animator;
  // Both parameters set once here, so that setting them in play never makes their entries.
  animation->SelectAnimState(AnimState::idle);
  animator->SetInteger("Aiming", 0);
  return animation;
}

// A figure under parent, turned to face along parent's -z (toward the player), scaled.
GameObject* FacingFigure(World& w, const FigureLook& look, float scale, Transform& parent, Vector3 at) {
  FigureLook sized = look;
  sized.scale = scale;
  GameObject* figure = BuildJointedFigure(w, "Figure", sized);
  figure->transform().SetParent(&parent, false);
  figure->transform().SetLocalPosition(at);
  figure->transform().SetLocalRotation(AngleAxis(180, vec3::up));
  return figure;
}

// The built-in ragdoll: one body at the hips (so it tumbles about its middle) whose hull sits
// under a ragdoll controller, carrying a figure that plays the die clip as it falls.
GameObject* BuildRagdoll(World& w, const FigureLook& look, float scale, Transform& shooter, float stand) {
  GameObject* ragdoll = w.CreateObject("ShooterRagdoll", &shooter);
  ragdoll->transform().SetLocalPosition({0, stand, 0});
  GameObject* hips = w.CreateObject("Hips", &ragdoll->transform());
  hips->transform().SetLocalPosition({0, 0.95f * scale, 0});
  auto* body = hips->AddComponent<Rigidbody>();
  body->SetMass(70);
  body->SetDrag(0.8f);
  body->SetAngularDrag(1.5f);
  GameObject* limbs = w.CreateObject("Body", &hips->transform());
  limbs->AddComponent<RagdollController>();
  GameObject* hull = w.CreateObject("Hull", &limbs->transform());
  hull->AddComponent<BoxCollider>()->SetSize(Vector3(0.62f, 1.9f, 0.4f) * scale);
  GameObject* figure = FacingFigure(w, look, scale, limbs->transform(), {0, -0.95f * scale, 0});
  MergeIntoSkinnedMesh(*figure);
  Animate(*figure);
  PlayTuning(w).Apply(kHitFlashTuning, *figure->AddComponent<HitFlash>());
  ragdoll->SetActive(false);
  return ragdoll;
}

// The crate tower under a box shooter's feet, down to the ground: planks with a band every
// couple of metres, one mesh of its own (one draw, cut whole).
GameObject* BuildTower(World& w, Transform& shooter, float stand, float height) {
  std::vector<MeshPiece> tower = {{BoxMesh({2.2f, height, 2.2f}, Color::Hex(0xc98b4f))}};
  auto band = BoxMesh({2.3f, 0.25f, 2.3f}, Color::Hex(0x5e3b1e));
  for (float y = height * 0.5f - 0.1f; y > -height * 0.5f; y -= 2.2f) tower.push_back({band, {0, y, 0}});
  GameObject* box = Part(w, shooter, "Box", CombinedMesh("Tower", tower), {0, stand - height * 0.5f, 0});
  box->SetTag("Box");
  box->AddComponent<BoxCollider>()->SetSize({2.2f, height, 2.2f});
  // A body of its own, so the tower is never a part of the shooter's.
  auto* body = box->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  box->AddComponent<MeshCutting>()->ExplodeForce = 30;
  return box;
}

GameObject* BuildShooter(World& w, const ShooterKind& kind) {
  ShooterFigureDef def;
  Tuning tuning = PlayTuning(w);
  tuning.Apply(kShooterFigureTuning, def);
  const float s = def.scale;
  // Where the feet are, from the root: on the tower for the box shooter.
  const float stand = kind.onBox ? def.towerHeight - kBoxShooterHeight : 0.0f;
  GameObject* root = w.CreateObject(kind.path);
  root->SetTag("Enemy");
  auto* capsule = root->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, stand + 0.95f * s, 0});
  capsule->SetRadius(0.3f * s);
  capsule->SetHeight(1.9f * s);
  // Where a deflected projectile kills it: wider than the body, since a bullet turned back from
  // far up the blade flies that far beside the line to its rifle, and deep along that line, so
  // one that covers several units a step still ends a step inside it.
  auto* hitVolume = root->AddComponent<BoxCollider>();
  hitVolume->SetIsTrigger(true);
  // From the tower the shot comes down and is met high up the blade: turned back there it
  // flies above the muzzle, so the tower shooter's volume reaches further up.
  const float above = kind.onBox ? 1.6f : 0.0f;
  hitVolume->SetCenter({0, stand + 1.05f * s + above * 0.5f, 1.6f});  // clear of the ground, clear of the next cell
  hitVolume->SetSize({1.4f * s, 2.0f * s + above, 5.0f});
  // Standing without gravity, heavy and damped, so bullets do not push it about; the tower
  // one is kinematic until its box falls.
  auto* body = root->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(200);
  body->SetDrag(10);
  body->SetAngularDrag(10);

  GameObject* figure = FacingFigure(w, kind.look, s, root->transform(), {0, stand, 0});
  const Gun gun = AddGun(w, figure->transform(), kind.arms);
  MergeIntoSkinnedMesh(*figure);
  PlayerAnimationComponent* animation = Animate(*figure);
  figure->AddComponent<DamageComponent>();

  GameObject* ragdoll = BuildRagdoll(w, kind.look, s, root->transform(), stand);
  if (kind.onBox) BuildTower(w, root->transform(), stand, def.towerHeight);

  auto* shooter = root->AddComponent<Shooter>();
  shooter->enemyData = ReadEnemyData(w, kind.path);
  tuning.Apply(kShooterTuning, *shooter);
  shooter->weapon = gun.weapon;
  shooter->isOnBox = kind.onBox;
  shooter->traceType = kind.path;
  shooter->animatorObject = animation;
  shooter->ragdollObject = ragdoll;

  auto* aim = root->AddComponent<ShooterAim>();
  tuning.Apply(kShooterAimTuning, *aim);
  aim->animator = animation->playerAnim;
  if (Transform* spine = figure->transform().Find("Body/Hips/Spine")) aim->spine = &spine->gameObject();
  aim->muzzle = gun.muzzle;
  aim->muzzleGlow = gun.glow;
  aim->muzzleFlash = gun.flash;
  return root;
}

}  // namespace

void RegisterShooterTemplates(World& world) {
  for (const ShooterKind& kind : kShooters)
    world.resources().RegisterTemplate(kind.path, [kind](World& w) { return BuildShooter(w, kind); });
}

}  // namespace content
