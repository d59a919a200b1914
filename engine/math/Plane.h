#pragma once
#include "engine/math/Vector.h"

namespace engine {

// Points p with Dot(normal, p) + distance == 0; normal is unit length.
struct Plane {
  Vector3 normal{0, 1, 0};
  float distance = 0;

  Plane() = default;
  Plane(const Vector3& inNormal, const Vector3& inPoint);
  Plane(const Vector3& a, const Vector3& b, const Vector3& c);  // clockwise-wound, left-handed normal

  float GetDistanceToPoint(const Vector3& p) const;
  bool GetSide(const Vector3& p) const;  // true on the side the normal points to
  Vector3 ClosestPointOnPlane(const Vector3& p) const;
  // Distance along the ray to the plane; false when parallel or behind.
  bool Raycast(const Vector3& origin, const Vector3& direction, float& enter) const;
  Plane Flipped() const;
};

}  // namespace engine
