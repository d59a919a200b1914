/*
 * Keeps only a centre and half size, so the corners are worked out on every call as center minus
 * and plus extents.
 */
#pragma once
#include "engine/math/Vector.h"

namespace engine {

// Axis-aligned box by centre and half size.
struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};

  Bounds() = default;
  // size is the full edge length, so a size of 2 is stored as extents of 1.
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& mn, const Vector3& mx);
  void Encapsulate(const Vector3& p);
  void Encapsulate(const Bounds& b);
  void Expand(float amount);
  bool Contains(const Vector3& p) const;
  bool Intersects(const Bounds& b) const;
  Vector3 ClosestPoint(const Vector3& p) const;
};

}  // namespace engine
