/*
 * Holds a sphere's centre and radius, hands them out unscaled through FillLocalShape, and calls
 * ShapeChanged from both setters only after the new value is stored.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c) { center_ = c; ShapeChanged(); }
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; ShapeChanged(); }

 protected:
  void FillLocalShape(ColliderGeometry& g) const override {
    g.kind = ColliderKind::Sphere;
    g.center = center_;
    g.radius = radius_;
  }

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

}  // namespace engine
