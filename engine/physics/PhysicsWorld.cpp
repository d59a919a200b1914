#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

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
};

}  // namespace physics_detail

using physics_detail::BodyState;
using physics_detail::ColliderState;

namespace {

constexpr int kUserBody = 1;
constexpr int kUserCollider = 2;
constexpr int kTriggerGroup = 1 << 6;
// Contact points farther apart than this do not count as touching (metres).
constexpr float kTouchDistance = 0.005f;
// Convex hulls are inflated by their margin; keep it small so they rest where they look.
constexpr float kHullMargin = 0.005f;

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Quat(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) { return std::isfinite(q.w) && Finite(Vector3{q.x, q.y, q.z}); }

btTransform Pose(const Vector3& p, const Quaternion& r) { return btTransform(Bt(r), Bt(p)); }

// World pose of a collider's shape: its transform with the (scaled) centre applied.
btTransform ShapePose(const Collider& c, const Vector3& center) {
  const Transform& t = c.transform();
  const Quaternion r = t.rotation();
  return Pose(t.position() + r * (center * t.lossyScale()), r);
}

BodyState* BodyOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kUserBody) return static_cast<BodyState*>(o->getUserPointer());
  return static_cast<ColliderState*>(o->getUserPointer())->body;
}

bool IsTrigger(const btCollisionObject* o) { return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE; }

// Pairs with a trigger need a rigid body on one side and are never within one body.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    if (!IsTrigger(a) && !IsTrigger(b)) return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    BodyState* ba = BodyOf(a);
    BodyState* bb = BodyOf(b);
    return (ba || bb) && ba != bb;
  }
};

bool IsCompound(const btCollisionObject* o) {
  return o->getUserIndex() == kUserBody && static_cast<BodyState*>(o->getUserPointer())->compound;
}

ColliderState* Resolve(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kUserCollider) return static_cast<ColliderState*>(o->getUserPointer());
  auto* b = static_cast<BodyState*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (b->compound && index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[index];
  return b->solids.front();
}

struct PairKey {
  uint64_t a = 0, b = 0;  // collider instance ids, a < b
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

struct Contact {
  Vector3 onA, onB, normalOnA;  // normalOnA points from b toward a
  float separation;
};

static_assert(MANIFOLD_CACHE_SIZE <= 32, "touching points are kept as a 32-bit mask");

// The touching points of one manifold that resolve to one collider pair. Contacts are read
// from the manifold only for pairs that begin, before any handler can free it.
struct PairPoints {
  PairKey key;
  uint32_t points = 0;  // bit k: manifold point k
  bool swapped = false;  // the manifold's body 0 is the pair's b side
  bool trigger = false;
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  const btPersistentManifold* manifold = nullptr;
};

struct OrderKey {
  PairKey key;
  uint32_t index;  // into the gathered entries
};

struct Pair {
  PairKey key;
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  bool trigger = false;
  uint32_t firstTouch = 0, touchCount = 0;  // into this step's sorted order
};

enum class EventKind { CollisionBegin, TriggerBegin, TriggerStay, TriggerEnd };

bool Hears(const GameObject& go, uint32_t hook) {
  for (const auto& c : go.components())
    if (c->hookMask() & hook) return true;
  return false;
}

// Stays are most of a step's events and few components want them; a stay nobody on either
// side overrides is not built at all.
bool HearsStay(const ColliderState* c) {
  if (Hears(c->collider->gameObject(), kHookTriggerStay)) return true;
  return c->body && Hears(c->body->rb->gameObject(), kHookTriggerStay);
}

struct Event {
  EventKind kind;
  Ref<Collider> a, b;
  Ref<GameObject> bodyA, bodyB;  // attached bodies' objects
  Vector3 velA{0, 0, 0}, velB{0, 0, 0};
  uint32_t firstContact = 0, contactCount = 0;  // into the step's contact list
};

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<ColliderState*> pendingPlacement;
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed after the next rebuild
  std::vector<Pair> active;  // touching pairs after the last step, sorted by key
  // Per-step scratch, kept to reuse its storage.
  std::vector<Pair> current;
  std::vector<PairPoints> touches;
  std::vector<OrderKey> order;
  std::vector<Event> events;
  std::vector<Contact> contacts;
  bool anyDirty = true;

  Impl() { world.setGravity(btVector3(0, -9.81f, 0)); }
  ~Impl() {
    for (auto& c : colliders)
      if (c->object && c->placed) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
      if (b->inWorld) world.removeRigidBody(b->body.get());
  }

  // Sort compact keys rather than the entries; the gather index breaks ties so one pair's
  // contacts keep manifold order. Bullet keeps its manifolds in a stable order, so laying this
  // step's keys out in the last step's order leaves them nearly sorted and an insertion sort
  // finishes in about one pass; a step that moved too much falls back to a full sort.
  void SortTouches() {
    auto less = [](const OrderKey& x, const OrderKey& y) {
      if (x.key.a != y.key.a) return x.key.a < y.key.a;
      if (x.key.b != y.key.b) return x.key.b < y.key.b;
      return x.index < y.index;
    };
    const uint32_t n = static_cast<uint32_t>(touches.size());
    size_t kept = 0;
    for (const OrderKey& o : order)
      if (o.index < n) order[kept++] = {touches[o.index].key, o.index};
    const uint32_t known = static_cast<uint32_t>(order.size());  // indices below it are placed
    order.resize(kept);
    for (uint32_t i = known; i < n; ++i) order.push_back({touches[i].key, i});
    size_t budget = 8 * order.size() + 64;  // element moves before giving up on near-order
    for (size_t i = 1; i < order.size(); ++i) {
      if (!less(order[i], order[i - 1])) continue;
      const OrderKey x = order[i];
      size_t j = i;
      for (; j > 0 && less(x, order[j - 1]); --j) order[j] = order[j - 1];
      order[j] = x;
      if ((budget -= std::min(budget, i - j)) == 0) {
        std::sort(order.begin(), order.end(), less);
        return;
      }
    }
  }

  // ---------------------------------------------------------------- shapes

  std::unique_ptr<btCollisionShape> MakeShape(ColliderState& cs) {
    ColliderGeometry g;
    cs.collider->FillLocalShape(g);
    const Vector3 scale = cs.collider->transform().lossyScale();
    cs.scale = scale;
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

  Vector3 CenterOf(const ColliderState& cs) const {
    ColliderGeometry g;
    cs.collider->FillLocalShape(g);
    return g.center;
  }

  // ---------------------------------------------------------------- placement

  void Place(ColliderState& cs) {
    Rigidbody* rb = cs.collider->attachedRigidbody();
    cs.body = rb ? rb->state_ : nullptr;
    if (cs.shapeDirty || !cs.shape) {
      if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
      cs.shape = MakeShape(cs);
      cs.shapeDirty = false;
    }
    cs.placed = true;
    cs.version = cs.collider->transform().version();
    if (cs.body && !cs.collider->isTrigger()) {
      cs.inCompound = true;
      cs.body->solids.push_back(&cs);
      cs.body->dirty = true;
      anyDirty = true;
      return;
    }
    cs.inCompound = false;
    if (!cs.shape) {
      cs.placed = false;
      return;
    }
    if (!cs.object) cs.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cs.object;
    o.setCollisionShape(cs.shape.get());
    o.setUserIndex(kUserCollider);
    o.setUserPointer(&cs);
    o.setWorldTransform(ShapePose(*cs.collider, CenterOf(cs)));
    if (cs.collider->isTrigger()) {
      o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      o.forceActivationState(DISABLE_DEACTIVATION);
      world.addCollisionObject(&o, kTriggerGroup, btBroadphaseProxy::AllFilter);
    } else {
      o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
  }

  void Unplace(ColliderState& cs) {
    auto pend = std::find(pendingPlacement.begin(), pendingPlacement.end(), &cs);
    if (pend != pendingPlacement.end()) pendingPlacement.erase(pend);
    if (!cs.placed) return;
    cs.placed = false;
    if (cs.inCompound) {
      auto& v = cs.body->solids;
      v.erase(std::find(v.begin(), v.end(), &cs));
      cs.body->dirty = true;
      anyDirty = true;
      // The body's shape may still hold this one until it is rebuilt.
      if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
      cs.shapeDirty = true;
    } else if (cs.object) {
      world.removeCollisionObject(cs.object.get());
    }
    cs.inCompound = false;
    cs.body = nullptr;
  }

  void QueuePlacement(ColliderState& cs) {
    Unplace(cs);
    pendingPlacement.push_back(&cs);
    anyDirty = true;
  }

  // ---------------------------------------------------------------- bodies

  void Rebuild(BodyState& b) {
    Rigidbody& rb = *b.rb;
    if (b.inWorld) world.removeRigidBody(b.body.get());
    const Transform& t = rb.transform();
    const btTransform bodyPose = Pose(t.position(), t.rotation());
    const btTransform inv = bodyPose.inverse();
    btCollisionShape* shape = &emptyShape;
    b.compound.reset();
    std::vector<ColliderState*> withShape;
    for (ColliderState* cs : b.solids)
      if (cs->shape) withShape.push_back(cs);
    // Keep children in the same order as solids so contact child indices resolve.
    bool direct = false;
    if (withShape.size() == 1 && b.solids.size() == 1 && &withShape[0]->collider->gameObject() == &rb.gameObject() &&
        CenterOf(*withShape[0]) == vec3::zero) {
      shape = withShape[0]->shape.get();
      direct = true;
    }
    if (!direct && !withShape.empty()) {
      b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
      // Solids without a shape get an empty child so indices still line up.
      for (ColliderState* cs : b.solids) {
        const btTransform local = inv * ShapePose(*cs->collider, CenterOf(*cs));
        b.compound->addChildShape(local, cs->shape ? cs->shape.get() : &emptyShape);
      }
      shape = b.compound.get();
    }
    const bool kinematic = rb.isKinematic();
    const float mass = kinematic ? 0.0f : rb.mass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
      if (shape == &emptyShape)
        inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
      else
        shape->calculateLocalInertia(mass, inertia);
    }
    if (!b.body) {
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      b.body = std::make_unique<btRigidBody>(info);
      b.body->setUserIndex(kUserBody);
      b.body->setUserPointer(&b);
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(shape);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setWorldTransform(bodyPose);
    body.setInterpolationWorldTransform(bodyPose);
    body.setDamping(1 - std::exp(-rb.drag()), 1 - std::exp(-rb.angularDrag()));
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (rb.useGravity())
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
    if (kinematic) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      body.setLinearVelocity(Bt(rb.velocity()));
      body.setAngularVelocity(Bt(rb.angularVelocity()));
    }
    const bool touches = shape != &emptyShape;
    if (kinematic)
      world.addRigidBody(&body, btBroadphaseProxy::KinematicFilter,
                         touches ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter : 0);
    else
      world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, touches ? btBroadphaseProxy::AllFilter : 0);
    if (!rb.useGravity()) body.setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
    b.dirty = false;
    b.version = t.version();
    for (ColliderState* cs : b.solids) cs->version = cs->collider->transform().version();
  }

  // ---------------------------------------------------------------- sync before a step or query

  void RefuseTransform(Transform& t, const btTransform& keep) {
    Debug::LogWarning("physics", "refused a non-finite pose written to " + t.gameObject().name());
    t.SetPositionAndRotation(Vec(keep.getOrigin()), Quat(keep.getRotation()));
  }

  void Sync() {
    if (anyDirty) {
      anyDirty = false;
      std::vector<ColliderState*> todo;
      todo.swap(pendingPlacement);
      for (ColliderState* cs : todo) Place(*cs);
      for (auto& b : bodies)
        if (b->dirty) Rebuild(*b);
      retiredShapes.clear();
    }
    for (auto& bp : bodies) {
      BodyState& b = *bp;
      Transform& t = b.rb->transform();
      bool childMoved = false;
      for (ColliderState* cs : b.solids)
        if (cs->version != cs->collider->transform().version()) childMoved = true;
      if (t.version() == b.version && !childMoved) continue;
      const Vector3 p = t.position();
      const Quaternion r = t.rotation();
      if (!Finite(p) || !Finite(r)) {
        RefuseTransform(t, b.body->getWorldTransform());
        b.version = t.version();
        continue;
      }
      const btTransform pose = Pose(p, r);
      b.body->setWorldTransform(pose);
      if (!b.rb->isKinematic()) {
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
      }
      b.version = t.version();
      if (childMoved) RefreshChildren(b, pose);
      world.updateSingleAabb(b.body.get());
    }
    for (auto& cp : colliders) {
      ColliderState& cs = *cp;
      if (!cs.placed || cs.inCompound) continue;
      Transform& t = cs.collider->transform();
      if (t.version() == cs.version) continue;
      cs.version = t.version();
      if (!Finite(t.position()) || !Finite(t.rotation())) {
        RefuseTransform(t, cs.object->getWorldTransform());
        cs.version = t.version();
        continue;
      }
      if (t.lossyScale() != cs.scale) {
        QueuePlacement(cs);
        cs.shapeDirty = true;
        Sync();
        return;
      }
      cs.object->setWorldTransform(ShapePose(*cs.collider, CenterOf(cs)));
      world.updateSingleAabb(cs.object.get());
    }
    for (auto& bp : bodies) {
      BodyState& b = *bp;
      if (!b.hasPending) continue;
      b.hasPending = false;
      if (!b.rb->isKinematic()) {
        b.body->applyCentralForce(Bt(b.pendingForce));
        b.body->applyTorque(Bt(b.pendingTorque));
        b.body->applyTorqueImpulse(Bt(b.pendingAngularImpulse));
        b.body->activate(true);
        b.rb->angularVelocity_ = Vec(b.body->getAngularVelocity());
      }
      b.pendingForce = b.pendingTorque = b.pendingAngularImpulse = vec3::zero;
    }
  }

  // A child collider moved relative to its body (or the body was scaled): refresh the compound.
  void RefreshChildren(BodyState& b, const btTransform& bodyPose) {
    bool rebuild = false;
    for (ColliderState* cs : b.solids) {
      cs->version = cs->collider->transform().version();
      if (cs->collider->transform().lossyScale() != cs->scale) {
        cs->shapeDirty = true;
        rebuild = true;
      }
    }
    if (rebuild) {
      for (ColliderState* cs : b.solids)
        if (cs->shapeDirty) {
          if (cs->shape) retiredShapes.push_back(std::move(cs->shape));
          cs->shape = MakeShape(*cs);
          cs->shapeDirty = false;
        }
      Rebuild(b);
      retiredShapes.clear();
      return;
    }
    if (!b.compound) return;
    const btTransform inv = bodyPose.inverse();
    for (int i = 0; i < static_cast<int>(b.solids.size()); ++i) {
      ColliderState* cs = b.solids[i];
      b.compound->updateChildTransform(i, inv * ShapePose(*cs->collider, CenterOf(*cs)), false);
    }
    b.compound->recalculateLocalAabb();
  }

  void CheckMeshes() {
    for (auto& cp : colliders) {
      ColliderState& cs = *cp;
      MeshCollider* mc = cs.meshCollider;
      if (!mc || !cs.placed || !mc->sharedMesh()) continue;
      if (mc->sharedMesh().get() != cs.mesh || mc->sharedMesh()->version() != cs.meshVersion) {
        cs.shapeDirty = true;
        QueuePlacement(cs);
      }
    }
  }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return Vec(impl_->world.getGravity()); }
void PhysicsWorld::SetGravity(const Vector3& g) {
  if (!Finite(g)) {
    Debug::LogWarning("physics", "refused a non-finite gravity");
    return;
  }
  impl_->world.setGravity(Bt(g));
  for (auto& b : impl_->bodies)
    if (b->inWorld && !b->rb->useGravity()) b->body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::AddCollider(Collider& c) {
  assert(!c.state_);
  auto cs = std::make_unique<ColliderState>();
  cs->collider = &c;
  cs->id = c.instanceId();
  cs->meshCollider = dynamic_cast<MeshCollider*>(&c);
  c.state_ = cs.get();
  impl_->pendingPlacement.push_back(cs.get());
  impl_->anyDirty = true;
  impl_->colliders.push_back(std::move(cs));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderState* cs = c.state_;
  if (!cs) return;
  Impl& m = *impl_;
  // Pairs with this collider end now, while both sides still exist.
  std::vector<Event> ends;
  for (auto it = m.active.begin(); it != m.active.end();) {
    if (it->a == cs || it->b == cs) {
      if (it->trigger) {
        Event e{EventKind::TriggerEnd, it->a->collider, it->b->collider, {}, {}, {}, {}, 0, 0};
        ends.push_back(std::move(e));
      }
      it = m.active.erase(it);
    } else {
      ++it;
    }
  }
  m.Unplace(*cs);
  c.state_ = nullptr;
  auto pos = std::find_if(m.colliders.begin(), m.colliders.end(), [&](auto& p) { return p.get() == cs; });
  if (pos->get()->shape) m.retiredShapes.push_back(std::move(pos->get()->shape));
  m.colliders.erase(pos);
  m.anyDirty = true;
  for (Event& e : ends) {
    auto deliver = [](Collider* self, Collider* other) {
      std::vector<GameObject*> targets{&self->gameObject()};
      if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0])
        targets.push_back(&rb->gameObject());
      for (GameObject* go : targets) {
        Ref<GameObject> ref(go);
        for (size_t i = 0; ref && go->activeInHierarchy() && i < go->components().size(); ++i)
          go->components()[i]->OnTriggerEnd(*other);
      }
    };
    if (e.a && e.b) deliver(e.a.get(), e.b.get());
    if (e.a && e.b) deliver(e.b.get(), e.a.get());
  }
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (!c.state_) return;
  c.state_->shapeDirty = true;
  impl_->QueuePlacement(*c.state_);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  assert(!rb.state_);
  auto b = std::make_unique<BodyState>();
  b->rb = &rb;
  rb.state_ = b.get();
  impl_->bodies.push_back(std::move(b));
  impl_->anyDirty = true;
  // Colliders below now belong to this body (or to a nearer one).
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
    if (c->state_) impl_->QueuePlacement(*c->state_);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  Impl& m = *impl_;
  for (auto& cp : m.colliders)
    if (cp->body == b) m.QueuePlacement(*cp);
  if (b->inWorld) m.world.removeRigidBody(b->body.get());
  rb.state_ = nullptr;
  auto pos = std::find_if(m.bodies.begin(), m.bodies.end(), [&](auto& p) { return p.get() == b; });
  m.bodies.erase(pos);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
  if (!rb.state_) return;
  rb.state_->dirty = true;
  impl_->anyDirty = true;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b || !b->inWorld || b->dirty || rb.isKinematic()) return;  // a rebuild takes the fields
  b->body->setLinearVelocity(Bt(rb.velocity()));
  b->body->setAngularVelocity(Bt(rb.angularVelocity()));
  b->body->activate(true);
}

void PhysicsWorld::ApplyForce(Rigidbody& rb, const Vector3& force, const Vector3* position, bool impulse) {
  BodyState* b = rb.state_;
  if (!b || rb.isKinematic()) return;
  const Vector3 arm = position ? *position - rb.transform().position() : vec3::zero;
  if (impulse) {
    rb.velocity_ += force / rb.mass();
    if (position) b->pendingAngularImpulse += glm::cross(arm, force);
    SetBodyVelocity(rb);
  } else {
    b->pendingForce += force;
    if (position) b->pendingTorque += glm::cross(arm, force);
  }
  b->hasPending = true;
}

void PhysicsWorld::WakeUp(Rigidbody& rb) {
  if (rb.state_ && rb.state_->inWorld) rb.state_->body->activate(true);
}

void PhysicsWorld::OnSceneUnload() {
  impl_->active.clear();
}

// ---------------------------------------------------------------- step

void PhysicsWorld::OnPhysicsStep(float dt) {
  Impl& m = *impl_;
  m.CheckMeshes();
  m.Sync();
  for (auto& b : m.bodies) b->stepVelocity = b->rb->velocity();

  m.world.stepSimulation(dt, 0, dt);

  for (auto& bp : m.bodies) {
    BodyState& b = *bp;
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic()) {
      b.stepVelocity = Vec(b.body->getLinearVelocity());
      continue;
    }
    if (!b.body->isActive()) continue;
    const btTransform& pose = b.body->getWorldTransform();
    const btVector3& o = pose.getOrigin();
    const btMatrix3x3& basis = pose.getBasis();
    const Vector3 v = Vec(b.body->getLinearVelocity());
    const Vector3 w = Vec(b.body->getAngularVelocity());
    Transform& t = rb.transform();
    bool finite = std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && Finite(v) && Finite(w);
    for (int r = 0; finite && r < 3; ++r)
      finite = std::isfinite(basis[r].x()) && std::isfinite(basis[r].y()) && std::isfinite(basis[r].z());
    btQuaternion q;
    if (finite) {
      basis.getRotation(q);
      finite = std::isfinite(q.w()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z());
    }
    if (!finite) {
      Debug::LogWarning("physics", "simulation diverged on " + rb.name() + "; body reset");
      const btTransform back = Pose(t.position(), t.rotation());
      b.body->setWorldTransform(back);
      b.body->setInterpolationWorldTransform(back);
      b.body->setLinearVelocity(btVector3(0, 0, 0));
      b.body->setAngularVelocity(btVector3(0, 0, 0));
      rb.velocity_ = rb.angularVelocity_ = vec3::zero;
      continue;
    }
    rb.velocity_ = v;
    rb.angularVelocity_ = w;
    t.SetPositionAndRotation(Vec(o), Quat(q));
    b.version = t.version();
    for (ColliderState* cs : b.solids) cs->version = cs->collider->transform().version();
  }

  // Gather touching points, one entry per manifold and collider pair.
  m.touches.clear();
  const int manifolds = m.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* mf = m.dispatcher.getManifoldByIndexInternal(i);
    const int n = mf->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = mf->getBody0();
    const btCollisionObject* o1 = mf->getBody1();
    const bool trigger = IsTrigger(o0) || IsTrigger(o1);
    const size_t first = m.touches.size();  // this manifold's entries start here
    // Only a compound side maps points to different colliders; otherwise resolve once.
    const bool perPoint = IsCompound(o0) || IsCompound(o1);
    ColliderState* c0 = nullptr;
    ColliderState* c1 = nullptr;
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& pt = mf->getContactPoint(k);
      if (pt.getDistance() > kTouchDistance) continue;
      if (perPoint || !c0) {
        c0 = Resolve(o0, pt.m_index0);
        c1 = Resolve(o1, pt.m_index1);
        if (!c0 || !c1 || c0 == c1) {
          if (!perPoint) break;
          c0 = nullptr;
          continue;
        }
      }
      const bool swapped = c1->id < c0->id;
      const PairKey key = swapped ? PairKey{c1->id, c0->id} : PairKey{c0->id, c1->id};
      size_t e = first;
      while (e < m.touches.size() && !(m.touches[e].key == key)) ++e;
      if (e == m.touches.size()) {
        PairPoints& tc = m.touches.emplace_back();
        tc.key = key;
        tc.swapped = swapped;
        tc.trigger = trigger;
        tc.a = swapped ? c1 : c0;
        tc.b = swapped ? c0 : c1;
        tc.manifold = mf;
      }
      m.touches[e].points |= 1u << k;
    }
  }
  m.SortTouches();
  m.current.clear();
  for (size_t i = 0; i < m.order.size(); ++i) {
    const PairPoints& tc = m.touches[m.order[i].index];
    if (!m.current.empty() && m.current.back().key == tc.key) {
      ++m.current.back().touchCount;
      continue;
    }
    m.current.push_back(Pair{tc.key, tc.a, tc.b, tc.trigger, static_cast<uint32_t>(i), 1});
  }

  // Compare with the pairs touching after the last step.
  m.events.clear();
  m.contacts.clear();
  auto velOf = [](const ColliderState* c) { return c->body ? c->body->stepVelocity : vec3::zero; };
  auto make = [&](EventKind k, const Pair& p) {
    Event& e = m.events.emplace_back(Event{k, p.a->collider, p.b->collider, {}, {}, velOf(p.a), velOf(p.b), 0, 0});
    if (p.a->body) e.bodyA = &p.a->body->rb->gameObject();
    if (p.b->body) e.bodyB = &p.b->body->rb->gameObject();
    if (k != EventKind::CollisionBegin) return;
    e.firstContact = static_cast<uint32_t>(m.contacts.size());
    for (uint32_t t = p.firstTouch; t < p.firstTouch + p.touchCount; ++t) {
      const PairPoints& tc = m.touches[m.order[t].index];
      for (int pi = 0; pi < tc.manifold->getNumContacts(); ++pi) {
        if (!(tc.points & (1u << pi))) continue;
        const btManifoldPoint& pt = tc.manifold->getContactPoint(pi);
        Contact ct{Vec(pt.getPositionWorldOnA()), Vec(pt.getPositionWorldOnB()), Vec(pt.m_normalWorldOnB),
                   pt.getDistance()};
        if (tc.swapped) {
          std::swap(ct.onA, ct.onB);
          ct.normalOnA = -ct.normalOnA;
        }
        m.contacts.push_back(ct);
      }
    }
    e.contactCount = static_cast<uint32_t>(m.contacts.size()) - e.firstContact;
  };
  size_t i = 0, j = 0;
  const std::vector<Pair>& prev = m.active;
  while (i < m.current.size() || j < prev.size()) {
    if (j == prev.size() || (i < m.current.size() && m.current[i].key < prev[j].key)) {
      const Pair& p = m.current[i++];
      make(p.trigger ? EventKind::TriggerBegin : EventKind::CollisionBegin, p);
    } else if (i == m.current.size() || prev[j].key < m.current[i].key) {
      const Pair& p = prev[j++];
      if (p.trigger) make(EventKind::TriggerEnd, p);
    } else {
      const Pair& p = m.current[i++];
      const bool wasTrigger = prev[j++].trigger;
      if (p.trigger && wasTrigger) {
        if (HearsStay(p.a) || HearsStay(p.b)) make(EventKind::TriggerStay, p);
      }
      else if (p.trigger != wasTrigger) make(p.trigger ? EventKind::TriggerBegin : EventKind::CollisionBegin, p);
    }
  }
  m.active.swap(m.current);

  // Deliver. Handlers may disable, destroy or deactivate anything; re-check before each call.
  auto send = [](GameObject* go, auto&& call) {
    if (!go) return;
    Ref<GameObject> ref(go);
    for (size_t k = 0; ref && go->activeInHierarchy() && k < go->components().size(); ++k)
      call(*go->components()[k]);
  };
  // Handlers cannot step the world, so the step's event list stays put while they run.
  for (size_t ev = 0; ev < m.events.size(); ++ev) {
    const Event& e = m.events[ev];
    auto sides = [&](auto&& perSide) {
      for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? e.a.get() : e.b.get();
        Collider* other = side == 0 ? e.b.get() : e.a.get();
        if (!self || !other) return;
        // A collider that left the world mid-delivery has had its pairs ended already.
        if (e.kind != EventKind::TriggerEnd && (!self->state_ || !other->state_)) return;
        GameObject* bodyObj = side == 0 ? e.bodyA.get() : e.bodyB.get();
        perSide(side, *self, *other, &self->gameObject());
        if (bodyObj && bodyObj != &self->gameObject()) perSide(side, *self, *other, bodyObj);
      }
    };
    switch (e.kind) {
      case EventKind::CollisionBegin:
        sides([&](int side, Collider& self, Collider& other, GameObject* target) {
          Collision c;
          c.gameObject = &other.gameObject();
          c.collider = &other;
          c.rigidbody = other.attachedRigidbody();
          c.thisCollider = &self;
          c.relativeVelocity = side == 0 ? e.velA - e.velB : e.velB - e.velA;
          c.contacts.reserve(e.contactCount);
          for (uint32_t k = e.firstContact; k < e.firstContact + e.contactCount; ++k) {
            const Contact& ct = m.contacts[k];
            c.contacts.push_back(side == 0 ? ContactPoint{ct.onB, ct.normalOnA, ct.separation}
                                           : ContactPoint{ct.onA, -ct.normalOnA, ct.separation});
          }
          send(target, [&](Component& comp) { comp.OnCollisionBegin(c); });
        });
        break;
      case EventKind::TriggerBegin:
        sides([&](int, Collider&, Collider& other, GameObject* target) {
          send(target, [&](Component& comp) { comp.OnTriggerBegin(other); });
        });
        break;
      case EventKind::TriggerStay:
        sides([&](int, Collider&, Collider& other, GameObject* target) {
          send(target, [&](Component& comp) { comp.OnTriggerStay(other); });
        });
        break;
      case EventKind::TriggerEnd:
        sides([&](int, Collider&, Collider& other, GameObject* target) {
          send(target, [&](Component& comp) { comp.OnTriggerEnd(other); });
        });
        break;
    }
  }
  m.events.clear();  // drop the references until the next step
}

// ---------------------------------------------------------------- queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius) {
  std::vector<Collider*> out;
  if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
    Debug::LogWarning("physics", "OverlapSphere with a non-finite centre or radius");
    return out;
  }
  Impl& m = *impl_;
  m.Sync();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(Pose(center, quat::identity));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    std::vector<ColliderState*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > kTouchDistance) return 0;
      const bool first = w0->getCollisionObject() == probe;
      const btCollisionObject* other = first ? w1->getCollisionObject() : w0->getCollisionObject();
      if (ColliderState* cs = Resolve(other, first ? i1 : i0)) found.push_back(cs);
      return 0;
    }
  } cb;
  cb.probe = &probe;
  m.world.contactTest(&probe, cb);
  for (ColliderState* cs : cb.found) out.push_back(cs->collider);
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) {
  const Vector3 dir = Normalize(direction);
  if (!Finite(origin) || !Finite(dir) || dir == vec3::zero || std::isnan(maxDistance) || maxDistance <= 0)
    return false;
  Impl& m = *impl_;
  m.Sync();
  const float reach = std::min(maxDistance, 1e5f);
  const btVector3 from = Bt(origin), to = Bt(origin + dir * reach);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool triggers = false;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return triggers || !IsTrigger(o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      if (r.m_hitFraction <= m_closestHitFraction) child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  } cb(from, to);
  cb.triggers = hitTriggers;
  m.world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  ColliderState* cs = Resolve(cb.m_collisionObject, cb.child);
  if (!cs) return false;
  hit.point = Vec(cb.m_hitPointWorld);
  hit.normal = Normalize(Vec(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * reach;
  hit.collider = cs->collider;
  return true;
}

}  // namespace engine
