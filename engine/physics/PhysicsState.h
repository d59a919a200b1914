#pragma once
// The physics world's records of bodies and colliders, and the glue between engine and Bullet
// types. Private to engine/physics: it includes Bullet, which only this folder's sources see.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Mesh;
class MeshCollider;

namespace physics_detail {

struct ColliderState;

struct BodyState {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderState*> solids;  // compound child order once rebuilt
  uint32_t version = ~0u;              // transform version last pushed or written back
  bool dirty = true;                   // shape, mass or flags need a rebuild
  bool inWorld = false;
  // Parked: its object is inactive. The Bullet body stays in the world, frozen and filtered out
  // of every pair and query, so that waking it again (a pooled copy) allocates nothing.
  bool parked = false;
  bool filteredOut = false;  // the park is applied to the Bullet body
  int filterGroup = 0, filterMask = 0;  // what the body collides with when not parked
  Vector3 pendingForce{0, 0, 0}, pendingTorque{0, 0, 0}, pendingAngularImpulse{0, 0, 0};
  bool hasPending = false;
  Vector3 stepVelocity{0, 0, 0};  // velocity at the start of the step, for contact reports
};

struct ColliderState {
  Collider* collider = nullptr;
  uint64_t id = 0;  // the collider's instanceId, read per contact point
  MeshCollider* meshCollider = nullptr;  // set when the collider is one, to skip casts per step
  BodyState* body = nullptr;  // the attached body (for a trigger too), null when static
  bool inCompound = false;    // solid child of body's shape
  bool placed = false;
  std::unique_ptr<btCollisionShape> shape;  // null: no shape
  std::unique_ptr<btCollisionObject> object;  // own object: static solids and triggers
  uint32_t version = ~0u;
  Vector3 scale{1, 1, 1};
  const Mesh* mesh = nullptr;
  uint64_t meshVersion = 0;
  bool shapeDirty = true;
  // Parked as a body is: the object is inactive, the shape kept. An own object is filtered out;
  // a compound child stays in its body's shape while that body is parked too.
  bool parked = false;
  bool filteredOut = false;
  int filterGroup = 0, filterMask = 0;
};

// The body a collider belongs to: the nearest Rigidbody on its object or an ancestor that is
// enabled (Collider::attachedRigidbody) or, for a parked collider, parked with it.
inline BodyState* BodyFor(const Collider& c, bool parked) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->state_ && (parked || !rb->state_->parked))
        return rb->state_;
  return nullptr;
}

// A collider taking part in pairs and queries now.
inline bool InWorld(const ColliderState* cs) { return cs && !cs->parked; }

// What a Bullet object's user pointer holds.
constexpr int kUserBody = 1;      // a BodyState
constexpr int kUserCollider = 2;  // a ColliderState
// Contact points farther apart than this do not count as touching (metres).
constexpr float kTouchDistance = 0.005f;

inline btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion Quat(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quaternion& q) { return std::isfinite(q.w) && Finite(Vector3{q.x, q.y, q.z}); }

inline btTransform Pose(const Vector3& p, const Quaternion& r) { return btTransform(Bt(r), Bt(p)); }

// World pose of a collider's shape: its transform with the (scaled) centre applied.
inline btTransform ShapePose(const Collider& c, const Vector3& center) {
  const Transform& t = c.transform();
  const Quaternion r = t.rotation();
  return Pose(t.position() + r * (center * t.lossyScale()), r);
}

inline BodyState* BodyOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kUserBody) return static_cast<BodyState*>(o->getUserPointer());
  return static_cast<ColliderState*>(o->getUserPointer())->body;
}

inline bool IsTrigger(const btCollisionObject* o) {
  return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
}

inline bool IsCompound(const btCollisionObject* o) {
  return o->getUserIndex() == kUserBody && static_cast<BodyState*>(o->getUserPointer())->compound;
}

// The collider a Bullet object (and, for a compound, the child index) stands for.
inline ColliderState* Resolve(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kUserCollider) return static_cast<ColliderState*>(o->getUserPointer());
  auto* b = static_cast<BodyState*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (b->compound && index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[index];
  return b->solids.front();
}

}  // namespace physics_detail
}  // namespace engine
