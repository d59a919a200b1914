/*
 * Ties a collider's enable, disable and destroy hooks to the physics world and computes its shape
 * in world units. Shape and trigger changes are passed on only while the physics world holds state
 * for the collider. World geometry is worked out afresh on each call from the subclass's local
 * shape and the current transform.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() = default;

void Collider::OnEnable() { world().System<PhysicsWorld>().AddCollider(*this); }
void Collider::OnDisable() {
  if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->RemoveCollider(*this);
}
void Collider::OnDestroy() {
  if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->ForgetCollider(*this);
}

void Collider::SetIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (state_) world().System<PhysicsWorld>().ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // The walk starts at the collider's own object, so a body there wins over an ancestor's;
  // disabled bodies are passed over.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

ColliderKind Collider::kind() const {
  ColliderGeometry g;
  FillLocalShape(g);
  return g.kind;
}

ColliderGeometry Collider::worldGeometry() const {
  ColliderGeometry g;
  FillLocalShape(g);
  const Transform& t = transform();
  g.localToWorld = t.localToWorldMatrix();
  g.worldRotation = t.rotation();
  // Mirrored (negative) scales must still give positive sizes.
  const Vector3 s = glm::abs(t.lossyScale());
  g.worldCenter = MultiplyPoint3x4(g.localToWorld, g.center);
  switch (g.kind) {
    case ColliderKind::Box:
      g.worldSize = glm::abs(g.size) * s;
      break;
    case ColliderKind::Sphere:
      g.worldRadius = std::abs(g.radius) * std::max({s.x, s.y, s.z});
      break;
    case ColliderKind::Capsule: {
      const int a = g.direction;
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != a) across = std::max(across, s[i]);
      g.worldRadius = std::abs(g.radius) * across;
      // With radius 0.5, height 2, direction 1 and scale (3, 1, 1), the radius becomes 1.5 and the
      // height 2 is raised to 3, leaving a sphere.
      g.worldHeight = std::max(std::abs(g.height) * s[a], 2 * g.worldRadius);
      Vector3 axis{0, 0, 0};
      axis[a] = 1;
      // Rotation alone keeps the axis at unit length; the full matrix would scale it.
      g.worldAxis = g.worldRotation * axis;
      break;
    }
    case ColliderKind::ConvexMesh:
      g.worldPoints.reserve(g.points.size());
      for (const Vector3& p : g.points) g.worldPoints.push_back(MultiplyPoint3x4(g.localToWorld, p));
      break;
    case ColliderKind::None:
      break;
  }
  return g;
}

}  // namespace engine
