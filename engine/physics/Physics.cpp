/*
 * Forwards the static physics calls to the PhysicsWorld system of whichever World is current at
 * the moment of the call. Nothing is kept between calls, so after a change of world the next query
 * or gravity call goes to the new one.
 */
#include "engine/physics/Physics.h"

#include <cassert>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsWorld& Current() {
  World* w = World::Current();
  assert(w && "physics queries need a current world");
  return w->System<PhysicsWorld>();
}
}  // namespace

// A default-constructed hit has no collider, and asking it for a body gives null.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius) {
  return Current().OverlapSphere(center, radius);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      bool hitTriggers) {
  return Current().Raycast(origin, direction, maxDistance, hit, hitTriggers);
}

Vector3 Physics::gravity() { return Current().gravity(); }
void Physics::SetGravity(const Vector3& g) { Current().SetGravity(g); }

}  // namespace engine
