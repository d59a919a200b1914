#pragma once
// Frustum: the six planes of a view-projection (the GL clip convention, depth -1..1), for
// culling world bounds; and the world bounds of a local box through a matrix.
#include <array>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix.h"

namespace engine {

class Frustum {
 public:
  Frustum() = default;
  // Everything the projection keeps lies inside (perspective or orthographic).
  explicit Frustum(const Matrix4x4& viewProjection);
  // False only when the box lies wholly outside one plane (so it may keep a box near a corner).
  bool Intersects(const Bounds& b) const;

 private:
  std::array<Vector4, 6> planes_{};  // inside where dot(xyz, p) + w >= 0
};

// The axis-aligned box around a local box carried through m.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace engine
