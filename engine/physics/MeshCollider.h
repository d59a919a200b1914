#pragma once
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/geometry/Mesh.h"

namespace engine {

// The convex hull of a mesh's vertices (local units). A missing or empty mesh gives no shape:
// the collider then touches nothing. Edits to the mesh are picked up before the next step.
class MeshCollider : public Collider {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); ShapeChanged(); }
  // Always true: only convex hulls are supported.
  bool convex() const { return true; }

 protected:
  void FillLocalShape(ColliderGeometry& g) const override {
    if (!mesh_ || mesh_->empty()) return;
    g.kind = ColliderKind::ConvexMesh;
    g.points = mesh_->vertices();
  }

 private:
  friend class PhysicsWorld;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
