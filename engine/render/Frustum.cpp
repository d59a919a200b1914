/*
 * Turns a view-projection matrix into six plane equations for culling boxes, and fits new
 * axis-aligned boxes around transformed ones.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4x4& m) {
  // Rows of the matrix (GLM stores columns): a clip coordinate c_i = dot(row_i, p).
  auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vector4 w = row(3);
  for (int i = 0; i < 3; ++i) {
    planes_[static_cast<size_t>(2 * i)] = w + row(i);      // -w <= c_i
    planes_[static_cast<size_t>(2 * i + 1)] = w - row(i);  //  c_i <= w
  }
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const Vector4& p : planes_) {
    float centre = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
    // The box's half-size measured along the plane normal. The planes are not normalised, which is
    // enough because only the sign of the sum matters.
    float reach = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
    if (centre + reach < 0) return false;
  }
  return true;
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  Bounds out;
  for (int i = 0; i < 3; ++i) {
    out.center[i] = m[3][i] + m[0][i] * local.center.x + m[1][i] * local.center.y + m[2][i] * local.center.z;
    // Absolute values keep extents positive: a quarter turn swaps two sizes and negates neither.
    out.extents[i] = std::fabs(m[0][i]) * local.extents.x + std::fabs(m[1][i]) * local.extents.y +
                     std::fabs(m[2][i]) * local.extents.z;
  }
  return out;
}

}  // namespace engine
