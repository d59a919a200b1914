/*
 * Keeps a body's settings and velocities in its own fields and passes changes on to the
 * PhysicsWorld. A setter stores the new value first and then calls the world, handing over only
 * the body, and it does so only while state_ is set. A value set before then stays in its field,
 * whereas a force has no field and is dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { world().System<PhysicsWorld>().AddBody(*this); }
void Rigidbody::OnDisable() {
  // The result is checked for null because there may be no physics world to tell.
  if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->RemoveBody(*this);
}
void Rigidbody::OnDestroy() {
  if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->ForgetBody(*this);
}

float Rigidbody::speed() const { return std::sqrt(glm::dot(velocity_, velocity_)); }

void Rigidbody::SetMass(float kg) {
  DEFLECT_FAIL_IF(!std::isfinite(kg), "physics", "refused a non-finite mass on " + name());
  // Zero and negative masses become 1e-4, because Bullet takes a mass of zero to mean a static
  // body.
  mass_ = kg < 1e-4f ? 1e-4f : kg;
  if (state_) world().System<PhysicsWorld>().BodyChanged(*this);
}

void Rigidbody::SetVelocity(const Vector3& v) {
  DEFLECT_FAIL_IF(!Finite(v), "physics", "refused a non-finite velocity on " + name());
  velocity_ = v;
  if (state_) world().System<PhysicsWorld>().SetBodyVelocity(*this);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  DEFLECT_FAIL_IF(!Finite(w), "physics", "refused a non-finite angular velocity on " + name());
  angularVelocity_ = w;
  if (state_) world().System<PhysicsWorld>().SetBodyVelocity(*this);
}

void Rigidbody::SetUseGravity(bool on) {
  // Setting the same value again ends here, so repeated calls do not reach BodyChanged.
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (state_) world().System<PhysicsWorld>().BodyChanged(*this);
}

void Rigidbody::SetIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  if (state_) world().System<PhysicsWorld>().BodyChanged(*this);
}

void Rigidbody::SetDrag(float d) {
  // NaN must be stopped here: it is not less than zero, so the clamp below would store it. A
  // finite -0.2 is stored as 0.
  if (!std::isfinite(d)) return;
  drag_ = d < 0 ? 0 : d;
  if (state_) world().System<PhysicsWorld>().BodyChanged(*this);
}

void Rigidbody::SetFastBody(bool on) {
  if (fastBody_ == on) return;
  fastBody_ = on;
  if (state_) world().System<PhysicsWorld>().BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float d) {
  if (!std::isfinite(d)) return;
  angularDrag_ = d < 0 ? 0 : d;
  if (state_) world().System<PhysicsWorld>().BodyChanged(*this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  DEFLECT_FAIL_IF(!Finite(force), "physics", "refused a non-finite force on " + name());
  // The null position marks a force with no point of application, unlike AddForceAtPosition, which
  // passes one.
  if (state_) world().System<PhysicsWorld>().ApplyForce(*this, force, nullptr, mode == ForceMode::Impulse);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  DEFLECT_FAIL_IF(!Finite(force), "physics", "refused a non-finite force on " + name());
  DEFLECT_FAIL_IF(!Finite(position), "physics", "refused a non-finite force position on " + name());
  if (state_) world().System<PhysicsWorld>().ApplyForce(*this, force, &position, mode == ForceMode::Impulse);
}

void Rigidbody::WakeUp() {
  if (state_) world().System<PhysicsWorld>().WakeUp(*this);
}

}  // namespace engine
