/*
 * On each late tick, turns the object along the velocity of the body found at Start and sets its z
 * scale from the speed.
 */
#include "src/projectiles/BulletTrail.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace engine;

void BulletTrail::Start() { body_ = GetComponentInParent<Rigidbody>(); }

void BulletTrail::LateTick() {
  Rigidbody* body = body_.get();
  if (!body) return;
  Vector3 v = body->velocity();
  float speed = Magnitude(v);
  if (speed < 1e-3f) {
    transform().SetLocalScale({1, 1, minLength});
    return;
  }
  // In nearly vertical flight, up is almost parallel to the direction and cannot fix the roll, so
  // forward replaces it.
  transform().SetRotation(LookRotation(v * (1.0f / speed), std::abs(v.y) > 0.99f * speed ? vec3::forward : vec3::up));
  // At 20 units per second the default 0.035 s gives a length of 0.7.
  transform().SetLocalScale({1, 1, std::clamp(speed * secondsOfFlight, minLength, maxLength)});
}
