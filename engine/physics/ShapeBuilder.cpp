/*
 * Turns a collider's local geometry into a Bullet shape with the scale built into its dimensions.
 * Make asks the collider for its geometry, records scale and mesh in the ColliderState, then
 * builds by kind; the caller owns the result and must handle null. The centre is not part of the
 * shape, so CenterOf reads it separately.
 */
#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"

namespace engine::physics_detail {

namespace {
// Convex hulls are inflated by their margin; keep it small so they rest where they look.
constexpr float kHullMargin = 0.005f;
}  // namespace

std::unique_ptr<btCollisionShape> ShapeBuilder::Make(ColliderState& cs) {
  ColliderGeometry g;
  cs.collider->FillLocalShape(g);
  const Vector3 scale = cs.collider->transform().lossyScale();
  cs.scale = scale;
  // Sizes need magnitudes, so a mirrored scale of -2 counts as 2; hull points use the signed scale
  // instead.
  const Vector3 s = glm::abs(scale);
  cs.mesh = nullptr;
  if (auto* mc = dynamic_cast<MeshCollider*>(cs.collider); mc && mc->sharedMesh()) {
    cs.mesh = mc->sharedMesh().get();
    cs.meshVersion = cs.mesh->version();
  }
  auto bad = [&](bool invalid) {
    if (invalid) Debug::LogWarningOnce("physics.shape." + std::to_string(cs.collider->instanceId()), "physics",
                                       "collider on " + cs.collider->name() + " has an invalid size; no shape");
    return invalid;
  };
  switch (g.kind) {
    case ColliderKind::Box: {
      const Vector3 h = glm::abs(g.size) * s * 0.5f;
      if (bad(!Finite(h))) return nullptr;
      return std::make_unique<btBoxShape>(Bt(h));
    }
    case ColliderKind::Sphere: {
      const float r = std::abs(g.radius) * std::max({s.x, s.y, s.z});
      if (bad(!std::isfinite(r))) return nullptr;
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderKind::Capsule: {
      const int a = g.direction;
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != a) across = std::max(across, s[i]);
      const float r = std::abs(g.radius) * across;
      // Bullet's capsule height leaves out the two caps. Radius 0.5 and height 2 along y at scale
      // (1, 3, 1) give r = 0.5 and h = 6 - 1 = 5; a height shorter than the caps gives 0, a
      // sphere.
      const float h = std::max(std::abs(g.height) * s[a] - 2 * r, 0.0f);
      if (bad(!std::isfinite(r) || !std::isfinite(h))) return nullptr;
      if (a == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderKind::ConvexMesh: {
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vector3& p : g.points) {
        const Vector3 q = p * scale;
        // Non-finite points are skipped one by one, and false puts off the bounds update until
        // recalcLocalAabb runs once after the loop.
        if (Finite(q)) hull->addPoint(Bt(q), false);
      }
      if (hull->getNumPoints() == 0) return nullptr;
      hull->recalcLocalAabb();
      hull->optimizeConvexHull();
      hull->setMargin(kHullMargin);
      return hull;
    }
    case ColliderKind::None:
      break;
  }
  return nullptr;
}

Vector3 ShapeBuilder::CenterOf(const ColliderState& cs) {
  ColliderGeometry g;
  cs.collider->FillLocalShape(g);
  return g.center;
}

}  // namespace engine::physics_detail
