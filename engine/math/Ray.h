/*
 * Walks from a start point along a direction that the two-argument constructor normalises, so
 * distances are in plain units.
 */
#pragma once
#include "engine/math/Vector.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // unit length
  Ray() = default;
  Ray(const Vector3& o, const Vector3& d);
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
