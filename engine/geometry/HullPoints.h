#pragma once
// A bounded stand-in for a convex hull's input, so a collider stays cheap whatever the size of
// the mesh it is made from.
#include <span>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// The most points ReduceToHullPoints keeps: two extremes on each of 13 axes (the 3 coordinate
// axes, the 6 face diagonals and the 4 space diagonals of a 26-sided bounding polytope).
inline constexpr int kMaxHullPoints = 26;

// Replaces out with the points furthest along both directions of each axis, each position kept
// once (first occurrence order of the axes). Their hull lies inside the points' hull and touches
// it at those extremes. Empty input gives empty output; non-finite points are skipped.
void ReduceToHullPoints(std::span<const Vector3> points, std::vector<Vector3>& out);

}  // namespace engine
