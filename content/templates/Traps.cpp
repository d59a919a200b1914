#include "content/templates/Traps.h"

#include "content/templates/LowPoly.h"
#include "content/templates/Tuning.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshMerge.h"
#include "src/player/PlayerCharacter.h"
#include "src/traps/BoxingGlove.h"
#include "src/traps/Glove.h"

using namespace engine;

namespace content {

namespace {

const Color kSteel = Color::Hex(0x8d99ae);
const Color kDark = Color::Hex(0x2b2d42);
const Color kRed = Color::Hex(0xd62828);

GameObject* Part(World& w, Transform& parent, const char* name, Vector3 size, const Color& c, Vector3 at) {
  GameObject* p = AddMeshPart(w, parent, name, BoxMesh(size, c), at);
  p->SetStatic(false);
  return p;
}

}  // namespace

GameObject* AddGloveTrap(World& world, Transform& parent, const Vector3& at) {
  GloveTrapDef def;
  PlayTuning(world).Apply(kGloveTrapTuning, def);
  GameObject* trap = world.CreateObject("GloveTrap", &parent);
  trap->transform().SetLocalPosition(at);
  // Its +z toward the centre line.
  trap->transform().SetLocalRotation(AngleAxis(at.x > 0 ? -90.0f : 90.0f, vec3::up));
  Transform& t = trap->transform();

  // The housing on its post, down to the ground; it stays where it is.
  GameObject* mount = world.CreateObject("Mount", &t);
  if (at.y > 0.05f) Part(world, mount->transform(), "Post", {0.35f, at.y, 0.35f}, kDark, {0, -at.y * 0.5f, -0.6f});
  Part(world, mount->transform(), "Housing", {0.7f, 0.7f, 1.6f}, kSteel, {0, 0, -0.6f});
  Part(world, mount->transform(), "Stripe", {0.72f, 0.16f, 1.62f}, Color::Hex(0xffb703), {0, 0.18f, -0.6f});
  MergeIntoMesh(*mount, "MountMesh");
  // The housing blocks the enemies' way for good. The glove is handed no obstacle: switching a
  // carved one rebuilds a navigation tile, at every finger lift, and the glove thrusts at head
  // height, over the way.
  mount->AddComponent<NavMeshObstacle>()->size = {1.0f, 1.0f, 2.0f};

  GameObject* rest = world.CreateObject("StartPos", &t);
  rest->transform().SetLocalPosition({0, 0, 0.5f});
  GameObject* full = world.CreateObject("FinalPos", &t);
  full->transform().SetLocalPosition({0, 0, 0.5f + def.reach});

  // The glove: a red fist with a white cuff on a rod as long as the reach, which slides out of
  // the housing as it thrusts.
  GameObject* glove = world.CreateObject("Glove", &t);
  glove->transform().SetLocalPosition({0, 0, 0.5f});
  Transform& g = glove->transform();
  Part(world, g, "Fist", {0.6f, 0.55f, 0.5f}, kRed, {0, 0, 0.25f});
  Part(world, g, "Thumb", {0.18f, 0.2f, 0.3f}, kRed, {0.34f, 0.05f, 0.22f});
  Part(world, g, "Cuff", {0.5f, 0.45f, 0.16f}, Color::White(), {0, 0, -0.05f});
  Part(world, g, "Rod", {0.12f, 0.12f, def.reach + 1.0f}, kSteel, {0, 0, -0.6f - def.reach * 0.5f});
  MergeIntoMesh(*glove, "GloveMesh");
  // The fist's hit box, with a body that moves only where the glove is put, so the characters
  // it meets report it. It is built active, so it is in the physics world from the start; the
  // weapon parks it (deactivates its object) at rest and wakes it for a thrust.
  GameObject* hitBox = world.CreateObject("HitBox", &g);
  auto* collider = hitBox->AddComponent<BoxCollider>();
  collider->SetCenter({0, 0, 0.25f});
  collider->SetSize({0.7f, 0.65f, 0.6f});
  auto* body = hitBox->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(50);
  body->SetDrag(50);
  body->SetAngularDrag(50);
  PlayTuning(world).Apply(kGloveTuning, *hitBox->AddComponent<Glove>());

  auto* weapon = trap->AddComponent<BoxingGlove>();
  PlayTuning(world).Apply(kBoxingGloveTuning, *weapon);
  weapon->startPos = rest;
  weapon->finalPos = full;
  weapon->Glove = glove;
  weapon->GloveCollider = collider;
  if (auto* player = world.FindObjectOfType<PlayerCharacter>()) player->weapon.emplace_back(weapon);
  return trap;
}

}  // namespace content
