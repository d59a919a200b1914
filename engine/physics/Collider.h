#pragma once
// Collider: a shape on an object. Solid colliders collide; triggers only report overlaps.
// A collider belongs to the nearest enabled Rigidbody on its object or an ancestor (all the
// solid colliders of one body form one compound shape); with none it is static. The
// component's enabled flag is the collider's: a disabled or inactive collider is not in the
// physics world at all. The lossy scale of the transform scales the shape.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
class ContactTracker;
struct ShapeBuilder;
}

enum class ColliderKind { None, Box, Sphere, Capsule, ConvexMesh };

// A collider's shape, as read by tools that gather scene geometry (navigation). Stable
// contract: local values are as authored; world values include the transform's lossy scale.
struct ColliderGeometry {
  ColliderKind kind = ColliderKind::None;  // None: no shape (e.g. a mesh collider without vertices)
  Matrix4x4 localToWorld{1.0f};            // the collider's transform, scale included
  // --- local, in the transform's space ---
  Vector3 center{0, 0, 0};
  Vector3 size{0, 0, 0};  // box: full edge lengths
  float radius = 0;       // sphere, capsule
  float height = 0;       // capsule: end to end, caps included
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  std::vector<Vector3> points;  // convex mesh: the hull's input vertices
  // --- world ---
  Vector3 worldCenter{0, 0, 0};
  Quaternion worldRotation{1, 0, 0, 0};
  Vector3 worldSize{0, 0, 0};  // box edges times |lossy scale|
  float worldRadius = 0;       // sphere: times the largest |scale|; capsule: the largest across the axis
  float worldHeight = 0;       // capsule: times |scale| along the axis
  Vector3 worldAxis{0, 1, 0};  // capsule: unit axis in world space
  std::vector<Vector3> worldPoints;  // convex mesh: the vertices in world space
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);

  // The nearest enabled Rigidbody on this object or an ancestor, or null (static).
  Rigidbody* attachedRigidbody() const;

  ColliderKind kind() const;
  // The shape in world space (see ColliderGeometry).
  ColliderGeometry worldGeometry() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Local shape parameters (kind, center, size...), world fields left empty.
  virtual void FillLocalShape(ColliderGeometry& g) const = 0;
  // Shape parameters changed: the physics world rebuilds the shape before its next use.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class physics_detail::ContactTracker;  // reads whether a collider is still in the world
  friend struct physics_detail::ShapeBuilder;   // reads the local shape
  bool isTrigger_ = false;
  // Owned by the PhysicsWorld while enabled, and while parked (its object inactive).
  physics_detail::ColliderState* state_ = nullptr;
};

}  // namespace engine
