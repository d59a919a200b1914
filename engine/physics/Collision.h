#pragma once
// What a component learns when one of its object's colliders starts touching another.
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class GameObject;
class Collider;
class Rigidbody;

struct ContactPoint {
  Vector3 point;   // world position, on the other collider's surface
  // Unit normal pointing from the other collider toward this one: the direction in which
  // this object would push itself away.
  Vector3 normal;
  float separation = 0;  // negative while penetrating, metres
};

struct Collision {
  GameObject* gameObject = nullptr;  // the other object (the one owning the other collider)
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's attached body, or null when static
  Collider* thisCollider = nullptr;  // this side's collider
  // This body's velocity minus the other's, both taken before the step that made the contact.
  Vector3 relativeVelocity{0, 0, 0};
  std::vector<ContactPoint> contacts;  // at least one
};

}  // namespace engine
