#pragma once
// PhysicsWorld: the world system that owns the simulation (one per World, made on first use
// through world.System<PhysicsWorld>()). Each physics step it
//   1. pushes poses the game wrote since the last step (teleports; kinematic bodies sweep),
//   2. advances exactly one fixed step (no interpolation substeps),
//   3. writes dynamic bodies' poses and velocities back to their transforms and components,
//   4. delivers contact events, pairs sorted by their colliders' instance ids.
// Gravity defaults to (0, -9.81, 0). Inside engine/physics: PhysicsState.h holds the records of
// bodies and colliders, ShapeBuilder makes their Bullet shapes, ContactTracker the events.
//
// A body or collider whose object is deactivated is parked, not removed: its Bullet object
// stays in the world, frozen and filtered out of every pair and query, and comes back as it
// was when the object is activated again, so pooled copies come and go without allocating.
// Disabling the component itself, or destroying it, removes it.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
struct RaycastHit;
namespace physics_detail {
struct ColliderState;
}

class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  int order() const override { return system_order::kPhysics; }
  void OnPhysicsStep(float dt) override;
  void OnSceneUnload() override;

  // Wall-clock seconds spent inside Bullet's own step since the world was made (for benchmarks
  // that separate the engine's work from the library's).
  double simulationSeconds() const { return simulationSeconds_; }

  Vector3 gravity() const;
  void SetGravity(const Vector3& g);

  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius);
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
               bool hitTriggers);

 private:
  // Bookkeeping driven by the components' lifecycle and setters.
  friend class Collider;
  friend class Rigidbody;
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);  // parks it when its object went inactive
  void ForgetCollider(Collider& c);  // removes it for good (destroyed)
  void ColliderChanged(Collider& c);  // shape or trigger flag
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);  // parks it when its object went inactive
  void ForgetBody(Rigidbody& b);  // removes it for good (destroyed)
  void BodyChanged(Rigidbody& b);  // mass, flags, drag
  void SetBodyVelocity(Rigidbody& b);
  void ApplyForce(Rigidbody& b, const Vector3& force, const Vector3* position, bool impulse);
  void WakeUp(Rigidbody& b);

  void Forget(physics_detail::ColliderState& cs);

  struct Impl;
  World& world_;
  double simulationSeconds_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
