/*
 * Builds the floor fan trap as siblings under one parent: a static grate, a spinning rotor over
 * it, an updraft emitter and a floor button. BuildFanTrap fills one FanTrapDef from the tuning and
 * hands it down, so grate, rotor and gust share the same centre and the grate and blades are sized
 * from the same radius. The button is wired to the Fan component on the rotor, and that Fan holds
 * the updraft, so the rotor has to be built before the button.
 */
#include "content/templates/FanTrap.h"

#include <cmath>
#include <vector>

#include "content/templates/LowPoly.h"
#include "content/templates/Tuning.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/ParticleSystem.h"
#include "src/traps/AutoMoveAndRotate.h"
#include "src/traps/Fan.h"
#include "src/traps/FanButton.h"
#include "src/traps/Grinder.h"
#include "src/traps/TouchFloorButton.h"
#include "src/traps/TrapButton.h"

using namespace engine;

namespace content {

namespace {

const Color kHazard = Color::Hex(0xffc300);
const Color kSteel = Color::Hex(0x3c4048);
const Color kDark = Color::Hex(0x1d1f24);

// The grate the fan turns in: a ring of hazard stripes around dark bars, flush with the floor
// (static: enemies walk over it).
void BuildGrate(World& world, Transform& parent, Vector3 at, float radius) {
  GameObject* grate = world.CreateObject("FanGrate", &parent);
  grate->SetStatic(true);
  grate->transform().SetLocalPosition(at);
  std::vector<MeshPiece> pieces;
  constexpr int kSides = 16;
  const float ring = radius + 0.35f;
  // Side length of a 16-sided ring measured along the stripes' middle line, plus 0.02 so
  // neighbours overlap. With radius 2, ring is 2.35 and edge is 2 * 2.35 * 0.199 + 0.02, about
  // 0.955. An even kSides keeps the two colours alternating where the ring closes.
  const float edge = 2 * ring * std::tan(3.14159265f / kSides) + 0.02f;
  for (int i = 0; i < kSides; ++i) {
    const float a = 360.0f * i / kSides;
    const Quaternion turn = Euler(0, a, 0);
    // The same turn places the stripe and rotates it, so its long side stays tangent to the ring.
    pieces.push_back({BoxMesh({edge, 0.08f, 0.3f}, i % 2 ? kHazard : kDark), turn * Vector3(0, 0.04f, ring), turn});
  }
  // Each bar is a chord of the fan's circle. Dividing by 4.6 rather than 4 keeps the outermost
  // bars from shrinking to nothing: at i = 4 the length is still about 0.99 * radius.
  for (int i = -4; i <= 4; ++i)
    pieces.push_back({BoxMesh({0.07f, 0.05f, 2 * radius * std::sqrt(1 - (i / 4.6f) * (i / 4.6f))}, kSteel),
                      {i * radius / 4.6f, 0.025f, 0}});
  pieces.push_back({BoxMesh({2 * radius, 0.02f, 2 * radius}, kDark), {0, 0.01f, 0}});
  AddMeshPart(world, grate->transform(), "Grate", CombinedMesh("FanGrate", pieces), {0, 0, 0});
}

// The rotor: a hub and two blades, the blades' box its collider.
GameObject* BuildRotor(World& world, Transform& parent, Vector3 at, const FanTrapDef& def) {
  GameObject* rotor = world.CreateObject("Fan", &parent);
  rotor->transform().SetLocalPosition(at + Vector3(0, 0.35f, 0));
  std::vector<MeshPiece> pieces = {
      {BoxMesh({0.55f, 0.3f, 0.55f}, kSteel), {0, 0, 0}},
      {BoxMesh({0.3f, 0.36f, 0.3f}, kHazard), {0, 0.02f, 0}},
  };
  for (float side : {-1.0f, 1.0f}) {
    const float mid = side * def.fanRadius * 0.5f;
    // The blade runs from 0.3 out to fanRadius: with radius 2 it is 1.7 long and centred at 1.15.
    // A fanRadius of 0.3 or less would leave it no length. The pitch changes sign with the side,
    // so the two blades match under a half turn, like a propeller.
    pieces.push_back({BoxMesh({def.fanRadius - 0.3f, 0.07f, 0.5f}, Color::Hex(0xd8dde6)), {mid + side * 0.15f, 0, 0},
                      Euler(side * 14, 0, 0)});
    // The tip is slightly thicker and wider than the blade, so its colour covers the blade's end
    // instead of sharing its surfaces.
    pieces.push_back({BoxMesh({0.35f, 0.08f, 0.52f}, kHazard), {side * (def.fanRadius - 0.18f), 0, 0}, Euler(side * 14, 0, 0)});
  }
  GameObject* mesh = AddMeshPart(world, rotor->transform(), "Rotor", CombinedMesh("FanRotor", pieces), {0, 0, 0});
  mesh->SetStatic(false);
  auto* spin = rotor->AddComponent<AutoMoveAndRotate>();
  spin->rotateDegreesPerSecond.value = {0, def.spin, 0};
  auto* box = rotor->AddComponent<BoxCollider>();
  // Spans both blades and, with the rotor raised 0.35, reaches from 0.1 to 0.6 above the fan's
  // position.
  box->SetSize({2 * def.fanRadius, 0.5f, 0.5f});
  auto* body = rotor->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  return rotor;
}

// The gust over the grate while the fan runs.
ParticleSystem* BuildUpdraft(World& world, Transform& parent, Vector3 at) {
  GameObject* go = world.CreateObject("Updraft", &parent);
  go->transform().SetLocalPosition(at + Vector3(0, 0.2f, 0));
  go->transform().SetLocalRotation(Euler(-90, 0, 0));  // emits along +z: up
  auto* ps = go->AddComponent<ParticleSystem>();
  // Stays quiet when created; the emitter is handed to the Fan.
  ps->playOnEnable = false;
  ps->rateOverTime = 70;
  // Well above what can be alive at once: 70 a second for at most 0.7 seconds is 49.
  ps->maxParticles = 200;
  ps->startLifetimeMin = 0.45f;
  ps->startLifetimeMax = 0.7f;
  ps->startSpeedMin = 6;
  ps->startSpeedMax = 10;
  ps->startSizeMin = 0.12f;
  ps->startSizeMax = 0.3f;
  ps->spreadAngle = 22;
  ps->sizeOverLifeEnd = 2.5f;
  ps->startColor = Color(0.85f, 0.95f, 1.0f, 0.9f);
  ps->endColor = Color(0.85f, 0.95f, 1.0f, 0);
  return ps;
}

// The button: a dark plate, a red cap, and the trigger the player's foot presses.
GameObject* BuildButton(World& world, Transform& parent, Fan& fan, const FanTrapDef& def) {
  GameObject* button = world.CreateObject("FanButton", &parent);
  button->transform().SetLocalPosition(def.buttonPosition);
  AddMeshPart(world, button->transform(), "ButtonPlate",
              CombinedMesh("ButtonPlate", std::vector<MeshPiece>{{BoxMesh({1.3f, 0.06f, 1.3f}, kHazard), {0, 0.03f, 0}},
                                                                 {BoxMesh({1.05f, 0.08f, 1.05f}, kDark), {0, 0.04f, 0}}}),
              {0, 0, 0});
  GameObject* cap = AddMeshPart(world, button->transform(), "ButtonCap", BoxMesh({0.8f, 0.16f, 0.8f}, Color::Hex(0xe63946)),
                                {0, 0.14f, 0});
  cap->SetStatic(false);
  // The trigger sits on the button's root, not on the cap, so moving the cap leaves it in place.
  // It reaches 0.4 up, above the cap's top at 0.22.
  auto* trigger = button->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetCenter({0, 0.2f, 0});
  trigger->SetSize({1.0f, 0.4f, 1.0f});
  // A trigger pair is reported only when one side has a body; the player's foot has none.
  auto* body = button->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* press = button->AddComponent<FanButton>();
  press->fan = &fan;
  press->button = cap;
  press->pressedOffset = def.pressedOffset;
  PlayTuning(world).Apply(kTouchFloorButtonTuning, *button->AddComponent<TouchFloorButton>());
  return button;
}

}  // namespace

void BuildFanTrap(World& world, Transform& traps) {
  FanTrapDef def;
  // Must come before the builders, which copy the values into meshes, colliders and components as
  // they run.
  PlayTuning(world).Apply(kFanTrapTuning, def);
  BuildGrate(world, traps, def.fanPosition, def.fanRadius);
  GameObject* rotor = BuildRotor(world, traps, def.fanPosition, def);
  auto* fan = rotor->AddComponent<Fan>();
  // Parented to the traps rather than the rotor, so the emitter does not spin with the blades.
  fan->updraft = BuildUpdraft(world, traps, def.fanPosition);
  BuildButton(world, traps, *fan, def);
  // The generic button drives the grinder, which does nothing yet.
  auto* grinder = world.CreateObject("Grinder", &traps)->AddComponent<Grinder>();
  world.CreateObject("TrapButton", &traps)->AddComponent<TrapButton>()->trapObject = grinder;
}

}  // namespace content
