#include "content/templates/ForceHand.h"

#include <memory>
#include <vector>

#include "content/templates/LowPoly.h"
#include "content/templates/Tuning.h"
#include "engine/core/World.h"
#include "engine/geometry/Primitives.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "src/player/Hand.h"
#include "src/presentation/AutoDestroy.h"

using namespace engine;

namespace content {

namespace {

const Color kGlove = Color::Hex(0x6b4326);
const Color kKnuckle = Color::Hex(0x82573a);
const Color kCuff = Color::Hex(0x1d3557);
const Color kForce = Color(0.45f, 0.85f, 1.0f);

// A clawed right hand reaching along +z: the palm faces +z, the fingers rise from its top and
// curl forward, the thumb comes in from the left, the cuff trails behind. It reads as a hand
// from behind and in profile, the two ways the hand turns toward the finger's drag.
std::vector<MeshPiece> ClawHand() {
  std::vector<MeshPiece> p = {
      {CreateBoxMesh({0.5f, 0.52f, 0.16f}), {0, 0, 0}, quat::identity, kGlove},
      {CreateBoxMesh({0.52f, 0.12f, 0.2f}), {0, 0.25f, 0.02f}, quat::identity, kKnuckle},
      {CreateBoxMesh({0.34f, 0.3f, 0.2f}), {0, -0.14f, -0.17f}, quat::identity, kCuff},
      // The thumb: out to the left, then forward and in.
      {CreateBoxMesh({0.22f, 0.11f, 0.12f}), {-0.32f, -0.08f, 0.04f}, Euler(0, 0, 25), kGlove},
      {CreateBoxMesh({0.1f, 0.1f, 0.22f}), {-0.4f, 0.0f, 0.16f}, Euler(0, -30, 0), kKnuckle},
  };
  const float reach[] = {0.2f, 0.24f, 0.23f, 0.18f};
  for (int i = 0; i < 4; ++i) {
    const float x = -0.18f + 0.12f * static_cast<float>(i);
    const float spread = -9.0f + 6.0f * static_cast<float>(i);
    // Up from the knuckles, then bent forward toward whatever the hand grips.
    p.push_back({CreateBoxMesh({0.1f, reach[i], 0.1f}), {x, 0.3f + reach[i] * 0.5f, 0.03f}, Euler(-20, 0, spread),
                 i % 2 ? kKnuckle : kGlove});
    p.push_back({CreateBoxMesh({0.09f, 0.09f, reach[i]}), {x + spread * 0.004f, 0.3f + reach[i] * 0.95f, 0.04f + reach[i] * 0.5f},
                 Euler(25, spread * 0.5f, 0), i % 2 ? kGlove : kKnuckle});
  }
  return p;
}

std::shared_ptr<Material> ForceDots(float intensity) {
  auto m = std::make_shared<Material>("Additive");
  m->SetFloat("_Soft", 1);
  m->SetFloat("_Intensity", intensity);
  return m;
}

// The force drawn at the hand while the finger is down: a steady stream of sparks along the
// fingers and a glow about the palm.
GameObject* ForceEffect(World& w, Transform& hand) {
  GameObject* fx = w.CreateObject("ForceEffect", &hand);
  auto* sparks = fx->AddComponent<ParticleSystem>();
  sparks->rateOverTime = 90;
  sparks->startLifetimeMin = 0.25f;
  sparks->startLifetimeMax = 0.5f;
  sparks->startSpeedMin = 2;
  sparks->startSpeedMax = 5;
  sparks->startSizeMin = 0.06f;
  sparks->startSizeMax = 0.16f;
  sparks->spreadAngle = 55;
  sparks->sizeOverLifeEnd = 0.2f;
  sparks->startColor = kForce;
  sparks->endColor = Color(0.2f, 0.4f, 1.0f, 0);
  sparks->material = ForceDots(3);
  GameObject* glow = w.CreateObject("Glow", &fx->transform());
  auto* halo = glow->AddComponent<ParticleSystem>();
  halo->rateOverTime = 30;
  halo->startLifetimeMin = halo->startLifetimeMax = 0.35f;
  halo->startSpeedMin = halo->startSpeedMax = 0.3f;
  halo->startSizeMin = 0.35f;
  halo->startSizeMax = 0.6f;
  halo->spreadAngle = 180;
  halo->simulationSpace = SimulationSpace::Local;
  halo->startColor = Color(0.35f, 0.7f, 1.0f, 0.3f);
  halo->endColor = Color(0.2f, 0.4f, 1.0f, 0);
  halo->material = ForceDots(1.6f);
  fx->SetActive(false);
  return fx;
}

// One burst of a throw, flying the throw's way from the hand, gone after a second.
GameObject* ThrowBurst(World& w, Transform& hand, const char* name, float yaw) {
  GameObject* fx = w.CreateObject(name, &hand);
  fx->transform().SetLocalRotation(Euler(-10, yaw, 0));
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 0;
  ps->bursts = {{0, 40}};
  ps->startSpeedMin = 6;
  ps->startSpeedMax = 14;
  ps->startLifetimeMin = 0.3f;
  ps->startLifetimeMax = 0.6f;
  ps->startSizeMin = 0.08f;
  ps->startSizeMax = 0.22f;
  ps->spreadAngle = 20;
  ps->sizeOverLifeEnd = 0.3f;
  ps->startColor = kForce;
  ps->endColor = Color(0.2f, 0.4f, 1.0f, 0);
  ps->material = ForceDots(3);
  fx->AddComponent<AutoDisable>()->SetTimeToDisable(1);
  fx->SetActive(false);
  return fx;
}

}  // namespace

Hand* BuildForceHand(World& world, const Tuning& tuning, GameObject& player) {
  GameObject* go = world.CreateObject("Hand", &player.transform());
  go->AddComponent<MeshFilter>()->SetSharedMesh(CombinedMesh("ForceHand", ClawHand()));
  go->transform().SetLocalScale(Vector3(1.35f));
  auto material = std::make_shared<Material>("Lit");
  material->SetFloat("_RimStrength", 0.9f);
  auto* renderer = go->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(material);
  renderer->SetEnabled(false);  // shown in force mode
  auto* hand = go->AddComponent<Hand>();
  tuning.Apply(kHandTuning, *hand);
  go->transform().SetLocalPosition({0, (hand->minZ + hand->maxZ) * 0.5f, hand->ZOffsetValue});
  Transform& t = go->transform();
  hand->forceParticleObject = ForceEffect(world, t);
  hand->pushParticleObject = ThrowBurst(world, t, "PushEffect", 0);
  hand->pullParticleObject = ThrowBurst(world, t, "PullEffect", 180);
  hand->leftParticleObject = ThrowBurst(world, t, "LeftEffect", -90);
  hand->rightParticleObject = ThrowBurst(world, t, "RightEffect", 90);
  return hand;
}

}  // namespace content
