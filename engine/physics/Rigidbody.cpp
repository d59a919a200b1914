#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Refused(const Rigidbody& rb, const Vector3& v, const char* what) {
  if (Finite(v)) return false;
  Debug::LogWarning("physics", std::string("refused a non-finite ") + what + " on " + rb.name());
  return true;
}
}  // namespace

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { world().System<PhysicsWorld>().AddBody(*this); }
void Rigidbody::OnDisable() {
  if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->RemoveBody(*this);
}

float Rigidbody::speed() const { return std::sqrt(glm::dot(velocity_, velocity_)); }

void Rigidbody::SetMass(float kg) {
  if (!std::isfinite(kg)) {
    Debug::LogWarning("physics", "refused a non-finite mass on " + name());
    return;
  }
  mass_ = kg < 1e-4f ? 1e-4f : kg;
  if (state_) world().System<PhysicsWorld>().BodyChanged(*this);
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (Refused(*this, v, "velocity")) return;
  velocity_ = v;
  if (state_) world().System<PhysicsWorld>().SetBodyVelocity(*this);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (Refused(*this, w, "angular velocity")) return;
  angularVelocity_ = w;
  if (state_) world().System<PhysicsWorld>().SetBodyVelocity(*this);
}

void Rigidbody::SetUseGravity(bool on) {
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
  if (!std::isfinite(d)) return;
  drag_ = d < 0 ? 0 : d;
  if (state_) world().System<PhysicsWorld>().BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float d) {
  if (!std::isfinite(d)) return;
  angularDrag_ = d < 0 ? 0 : d;
  if (state_) world().System<PhysicsWorld>().BodyChanged(*this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (Refused(*this, force, "force")) return;
  if (state_) world().System<PhysicsWorld>().ApplyForce(*this, force, nullptr, mode == ForceMode::Impulse);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (Refused(*this, force, "force") || Refused(*this, position, "force position")) return;
  if (state_) world().System<PhysicsWorld>().ApplyForce(*this, force, &position, mode == ForceMode::Impulse);
}

void Rigidbody::WakeUp() {
  if (state_) world().System<PhysicsWorld>().WakeUp(*this);
}

}  // namespace engine
