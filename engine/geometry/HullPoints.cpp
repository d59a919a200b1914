/*
 * Thins a point cloud to its extremes along 13 fixed directions: one pass records the index of the
 * lowest and highest dot product on each axis, then a second copies those points out without
 * repeated positions.
 */
#include "engine/geometry/HullPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr std::array<Vector3, 13> kAxes = {{
    {1, 0, 0}, {0, 1, 0}, {0, 0, 1},                                            // faces
    {1, 1, 0}, {1, -1, 0}, {1, 0, 1}, {1, 0, -1}, {0, 1, 1}, {0, 1, -1},        // edges
    {1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1},                             // corners
}};

}  // namespace

void ReduceToHullPoints(std::span<const Vector3> points, std::vector<Vector3>& out) {
  out.clear();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::array<float, 13> lo, hi;
  std::array<size_t, 13> loAt{}, hiAt{};
  lo.fill(kInf);
  hi.fill(-kInf);
  bool any = false;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector3& p = points[i];
    // An infinite coordinate would win an axis, or turn into NaN against a zero axis component.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    any = true;
    for (size_t k = 0; k < kAxes.size(); ++k) {
      // The diagonals need no normalising: only the order along each axis matters.
      const float d = p.x * kAxes[k].x + p.y * kAxes[k].y + p.z * kAxes[k].z;
      if (d < lo[k]) {
        lo[k] = d;
        loAt[k] = i;
      }
      if (d > hi[k]) {
        hi[k] = d;
        hiAt[k] = i;
      }
    }
  }
  // Without a finite point every recorded index is still 0, which would read past an empty span or
  // copy a skipped point.
  if (!any) return;
  for (size_t k = 0; k < kAxes.size(); ++k)
    for (size_t at : {loAt[k], hiAt[k]})
      if (std::find(out.begin(), out.end(), points[at]) == out.end()) out.push_back(points[at]);
}

}  // namespace engine
