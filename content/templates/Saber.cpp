#include "content/templates/Saber.h"

#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "content/templates/LowPoly.h"
#include "content/templates/Tuning.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/Primitives.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/player/PlayerSwordAnimationComponent.h"
#include "src/presentation/AutoDestroy.h"
#include "src/presentation/SaberHum.h"
#include "src/sword/Sword.h"

using namespace engine;

namespace content {

namespace {

// Units are the camera rig's: the blade hangs 2 units ahead of the lens, where the portrait
// view is about 1.9 units tall.
constexpr float kHiltTop = 0.11f;      // the emitter's rim, above the grip
constexpr float kBladeLength = 0.74f;  // from the emitter to the tip
constexpr float kCoreRadius = 0.013f;
// A saturated blue edge (blended over the scene, so it reads on the bright sand and sky), and
// an additive glow of the same blue around it.
const Color kEdge = Color::Hex(0x1f6fff);
const Color kGlow = Color::Hex(0x2a6dff);

GameObject* Part(World& w, Transform& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, Vector3 at, bool shadows = true) {
  GameObject* go = w.CreateObject(name, &parent);
  go->transform().SetLocalPosition(at);
  go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  r->castShadows = shadows;
  return go;
}

// A glow strip along the y axis from 0 to length, in the xy plane: opaque along the axis, fading
// to nothing at halfWidth and just past both ends (the alpha is in the vertex colours).
std::shared_ptr<Mesh> GlowStrip(float length, float halfWidth, const Color& color, float peak) {
  // Across: a bell-like falloff. Along: faded in over `fade` at each end.
  const std::array<float, 7> across = {-1, -0.6f, -0.25f, 0, 0.25f, 0.6f, 1};
  const std::array<float, 7> acrossAlpha = {0, 0.18f, 0.62f, 1, 0.62f, 0.18f, 0};
  const float fade = halfWidth * 0.8f;
  const std::array<float, 4> along = {-fade, fade, length - fade, length + fade};
  const std::array<float, 4> alongAlpha = {0, 1, 1, 0};
  std::vector<Vector3> v, n;
  std::vector<Color> c;
  std::vector<uint32_t> t;
  for (size_t row = 0; row < along.size(); ++row)
    for (size_t col = 0; col < across.size(); ++col) {
      v.push_back({across[col] * halfWidth, along[row], 0});
      n.push_back({0, 0, -1});
      c.push_back({color.r, color.g, color.b, peak * acrossAlpha[col] * alongAlpha[row]});
    }
  const uint32_t cols = static_cast<uint32_t>(across.size());
  for (uint32_t row = 0; row + 1 < along.size(); ++row)
    for (uint32_t col = 0; col + 1 < cols; ++col) {
      const uint32_t a = row * cols + col, b = a + 1, d = a + cols, e = d + 1;
      t.insert(t.end(), {a, d, e, a, e, b});
    }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "SaberGlow";
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetColors(std::move(c));
  mesh->SetTriangles(std::move(t), 0);
  return mesh;
}

// Turns its object about its local y axis so that its xy plane faces the main camera, and sets
// it `behind` the axis as seen from the camera: a glow strip around the blade then looks the same
// from every side (spinning throw included) and never covers the core.
class FaceCameraAboutAxis : public Component {
 public:
  float behind = 0;

  void LateTick() override {
    Camera* camera = Camera::main();
    const Transform* parent = transform().parent();
    if (!camera || !parent) return;
    const Vector3 toCamera = parent->InverseTransformDirection(camera->transform().position() - transform().position());
    if (toCamera.x == 0 && toCamera.z == 0) return;
    // The strip's front (-z) toward the camera.
    const float yaw = std::atan2(-toCamera.x, -toCamera.z) * 57.2957795f;
    const Quaternion turn = AngleAxis(yaw, vec3::up);
    transform().SetLocalRotation(turn);
    transform().SetLocalPosition(turn * Vector3(0, 0, behind));
  }
};

// The hilt, bottom to top: pommel, ridged grip, brass collar, emitter, a red switch; and a
// gloved right fist around the grip (four curled fingers toward the camera, the palm behind,
// the thumb over the top), which makes it read as held.
std::vector<MeshPiece> HiltAndFist() {
  const Color steel = Color::Hex(0xc7ccd6), dark = Color::Hex(0x24262d), brass = Color::Hex(0xd7a94a);
  const Color lamp = Color::Hex(0xff3b30), glove = Color::Hex(0x6b4326), knuckle = Color::Hex(0x82573a);
  const Quaternion none = quat::identity;
  std::vector<MeshPiece> p = {
      {CreateCylinderMesh(0.031f, 0.035f, 12), {0, -0.17f, 0}, none, steel},
      {CreateCylinderMesh(0.025f, 0.17f, 12), {0, -0.135f, 0}, none, dark},
      {CreateCylinderMesh(0.03f, 0.04f, 12), {0, 0.035f, 0}, none, brass},
      {CreateCylinderMesh(0.034f, 0.035f, 12), {0, 0.075f, 0}, none, steel},
      {CreateBoxMesh({0.022f, 0.03f, 0.014f}), {0, 0.0f, -0.027f}, none, lamp},
      {CreateBoxMesh({0.078f, 0.104f, 0.05f}), {0.006f, -0.07f, 0.022f}, none, glove},
      {CreateBoxMesh({0.026f, 0.05f, 0.03f}), {0.03f, -0.02f, -0.018f}, Euler(0, 0, 35), knuckle},
      {CreateBoxMesh({0.09f, 0.05f, 0.075f}), {0.008f, -0.145f, 0.02f}, none, knuckle},
  };
  auto ridge = CreateCylinderMesh(0.028f, 0.01f, 12);
  for (int i = 0; i < 2; ++i) p.push_back({ridge, {0, -0.01f + 0.02f * static_cast<float>(i), 0}, none, steel});
  auto finger = CreateBoxMesh({0.07f, 0.023f, 0.034f});
  for (int i = 0; i < 4; ++i)
    p.push_back({finger, {0.004f, -0.108f + 0.025f * static_cast<float>(i), -0.022f}, none, i % 2 ? glove : knuckle});
  return p;
}

// The visible blade: a white core with a rounded tip inside two layers of glow, and the
// collider the bullets meet.
GameObject* BuildBlade(World& w, Transform& root) {
  GameObject* blade = w.CreateObject("Blade", &root);
  blade->SetTag("Sword");
  blade->transform().SetLocalPosition({0, kHiltTop, 0});
  auto core = std::make_shared<Material>("Unlit");
  core->SetColor(Color::Hex(0xf2fbff));
  core->SetFloat("_Intensity", 1.25f);
  Transform& b = blade->transform();
  Part(w, b, "Core",
       CombinedMesh("SaberCore", std::vector<MeshPiece>{{CreateCylinderMesh(kCoreRadius, kBladeLength, 10)},
                                                        {CreateSphereMesh(kCoreRadius, 2), {0, kBladeLength, 0},
                                                         quat::identity, Color::White(), 0, {1, 1.6f, 1}}}),
       core, {0, 0, 0}, false);
  AddBladeLight(w, b, "Edge", {kBladeLength, 0.05f, kEdge, 0.95f, "Transparent", kCoreRadius * 1.5f});
  AddBladeLight(w, b, "Glow", {kBladeLength, 0.12f, kGlow, 0.55f, "Additive", kCoreRadius * 1.5f});
  auto* collider = blade->AddComponent<CapsuleCollider>();
  collider->SetDirection(1);
  collider->SetRadius(0.05f);
  collider->SetHeight(kBladeLength + 0.1f);
  collider->SetCenter({0, kBladeLength * 0.5f, 0});
  // The thrown blade's reach: a trigger around it, which meets the enemies' kinematic bodies
  // (two kinematic solids never touch) and is wide enough to find a figure it flies into.
  auto* reach = blade->AddComponent<CapsuleCollider>();
  reach->SetDirection(1);
  reach->SetIsTrigger(true);
  reach->SetRadius(0.3f);
  reach->SetHeight(kBladeLength + 0.6f);
  reach->SetCenter({0, kBladeLength * 0.5f, 0});
  return blade;
}

}  // namespace

GameObject* AddBladeLight(World& w, Transform& blade, const char* name, const BladeLight& light) {
  GameObject* strip = Part(w, blade, name, GlowStrip(light.length, light.halfWidth, light.color, light.peak),
                           std::make_shared<Material>(light.shader), {0, 0, 0}, false);
  strip->AddComponent<FaceCameraAboutAxis>()->behind = light.behind;
  return strip;
}

Sword* BuildSaber(World& w, const Tuning& tuning, Transform& holder) {
  GameObject* root = w.CreateObject("Sword", &holder);
  root->SetTag("Sword");
  // Tipped away from the lens so the blade reads in depth.
  root->transform().SetLocalRotation(Euler(18, 0, 0));
  auto handMaterial = std::make_shared<Material>("Lit");
  handMaterial->SetFloat("_RimStrength", 0.7f);
  GameObject* blade = BuildBlade(w, root->transform());
  // Under the blade, so that hiding the saber for the force hand hides the fist that holds it too.
  Part(w, blade->transform(), "Hilt", CombinedMesh("SaberHilt", HiltAndFist()), handMaterial, {0, -kHiltTop, 0});

  auto* animator = root->AddComponent<Animator>();
  root->AddComponent<PlayerSwordAnimationComponent>()->playerSwordAnimator = animator;
  auto* spin = root->AddComponent<AutoRotate>();
  spin->angleRotatedPerFrame = 24;
  spin->SetEnabled(false);  // only while thrown
  // The tip moves a few units a second at most here (rolled by the finger, in the rig's units),
  // so the swing and full-hum speeds are set for that.
  auto* hum = root->AddComponent<SaberHum>();
  hum->tipOffset = {0, kHiltTop + kBladeLength, 0};
  hum->settings.fullSpeed = 6;
  hum->settings.swingSpeed = 4;
  auto* body = root->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  body->SetFastBody(true);  // swept when thrown; a kinematic body is moved, not integrated

  auto* sword = root->AddComponent<Sword>();
  tuning.Apply(kSwordTuning, *sword);
  sword->saberMeshObject = blade;
  // A little right of the lane's middle, as a right hand holds it, at its lowest.
  root->transform().SetLocalPosition({0.1f, sword->minZ, sword->ZOffsetValue});
  return sword;
}

}  // namespace content
