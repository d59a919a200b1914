/*
 * Gives a moving rigid body one spin, on its first physics step.
 */
#include "src/enemies/RagdollTumble.h"

#include "engine/physics/Rigidbody.h"

using namespace engine;

void RagdollTumble::PhysicsTick() {
  if (m_done) return;
  m_done = true;
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body) return;
  const Vector3 across = Normalize(Cross(vec3::up, body->velocity()));
  // A still or vertically moving body yields no axis, hence no spin.
  if (SqrMagnitude(across) > 0) body->SetAngularVelocity(across * spin);
}
