#pragma once
// ShapeBuilder: Bullet shapes made from colliders, scaled by their transforms' lossy scale.
// Private to engine/physics.
#include <memory>

#include "engine/physics/PhysicsState.h"

namespace engine::physics_detail {

struct ShapeBuilder {
  // The collider's shape at its transform's current scale; null (with one warning per collider
  // for a non-finite size) when it has none. Records in cs the scale and mesh it was made from.
  static std::unique_ptr<btCollisionShape> Make(ColliderState& cs);
  // The shape's centre in the collider's local space (before scale).
  static Vector3 CenterOf(const ColliderState& cs);
};

}  // namespace engine::physics_detail
