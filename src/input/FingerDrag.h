#pragma once
// How far a finger's move between two screen points carries an object that follows it (the
// saber, the force hand): the move turned into the world at the object's depth before the main
// camera, in the object's parent space (world space without a parent). The depth is
// |local z - the camera's z in that same space| x depthScale, so it does not grow as the parent
// carries the object down the lane.
#include <optional>

#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

// Empty without a main camera.
std::optional<engine::Vector3> FingerMoveInParentSpace(const engine::Transform& follower, engine::Vector2 from,
                                                       engine::Vector2 to, float depthScale);
