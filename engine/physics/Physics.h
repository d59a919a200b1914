#pragma once
// Scene queries on the current world's physics. They see poses the game wrote this frame.
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};  // surface normal at the hit, facing the ray's origin side
  float distance = 0;       // from the origin along the ray, metres
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;
};

class Physics {
 public:
  // Every collider touching the sphere (triggers included), in creation order.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius);
  // The first collider hit along the ray within maxDistance; triggers are skipped unless asked.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      bool hitTriggers = false);
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
};

}  // namespace engine
