#pragma once
// Rigidbody: makes its object (and the colliders on it and its descendants) a simulated body.
// Units: metres, seconds, kilograms; angular velocity in radians per second, world space.
// Dynamic bodies write their pose to their transform after every physics step; kinematic
// bodies follow their transform (the world derives the velocity they push with). A pose the
// game writes between steps is a teleport, applied before the next step.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class PhysicsWorld;
class Collider;
namespace physics_detail {
struct BodyState;
BodyState* BodyFor(const Collider& c, bool parked);
}

enum class ForceMode {
  Force,    // newtons, integrated over the next step only, then cleared
  Impulse,  // newton-seconds, changes the velocity at once
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float kg);  // clamped to at least 1e-4
  // Linear velocity, metres per second; setting it wakes the body. Non-finite values are refused.
  const Vector3& velocity() const { return velocity_; }
  void SetVelocity(const Vector3& v);
  const Vector3& angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vector3& w);
  float speed() const;
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  // Linear and angular drag: fraction of velocity lost per second, roughly (0 = none).
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // Also adds the torque of the force about the body's origin.
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  // Bodies at rest sleep on their own; this (like any velocity or force) wakes one.
  void WakeUp();

  // A fast body (a bullet, a thrown blade) is swept through each step with a sphere a little
  // smaller than its shape's bounding sphere whenever it moves farther than that radius, so it
  // cannot pass through a thin collider between two steps (Bullet's continuous collision).
  // Bullet sweeps dynamic bodies made of one convex shape; on others the flag has no effect.
  bool fastBody() const { return fastBody_; }
  void SetFastBody(bool on);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend physics_detail::BodyState* physics_detail::BodyFor(const Collider& c, bool parked);
  float mass_ = 1;
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool fastBody_ = false;
  // Owned by the PhysicsWorld while enabled, and while parked (its object inactive).
  physics_detail::BodyState* state_ = nullptr;
};

}  // namespace engine
