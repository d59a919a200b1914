#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// An oriented box, centred at center (local), size as full edge lengths (local units).
class BoxCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c) { center_ = c; ShapeChanged(); }
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& s) { size_ = s; ShapeChanged(); }

 protected:
  void FillLocalShape(ColliderGeometry& g) const override {
    g.kind = ColliderKind::Box;
    g.center = center_;
    g.size = size_;
  }

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

}  // namespace engine
