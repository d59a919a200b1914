#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr int kTriggerGroup = 1 << 6;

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
  ContactTracker contacts;
  bool anyDirty = true;

  Impl() { world.setGravity(btVector3(0, -9.81f, 0)); }
  ~Impl() {
    for (auto& c : colliders)
      if (c->object && c->placed) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
      if (b->inWorld) world.removeRigidBody(b->body.get());
  }

  // ---------------------------------------------------------------- placement

  void Place(ColliderState& cs) {
    Rigidbody* rb = cs.collider->attachedRigidbody();
    cs.body = rb ? rb->state_ : nullptr;
    if (cs.shapeDirty || !cs.shape) {
      if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
      cs.shape = ShapeBuilder::Make(cs);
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
    o.setWorldTransform(ShapePose(*cs.collider, ShapeBuilder::CenterOf(cs)));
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
        ShapeBuilder::CenterOf(*withShape[0]) == vec3::zero) {
      shape = withShape[0]->shape.get();
      direct = true;
    }
    if (!direct && !withShape.empty()) {
      b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
      // Solids without a shape get an empty child so indices still line up.
      for (ColliderState* cs : b.solids) {
        const btTransform local = inv * ShapePose(*cs->collider, ShapeBuilder::CenterOf(*cs));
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
      cs.object->setWorldTransform(ShapePose(*cs.collider, ShapeBuilder::CenterOf(cs)));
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
          cs->shape = ShapeBuilder::Make(*cs);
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
      b.compound->updateChildTransform(i, inv * ShapePose(*cs->collider, ShapeBuilder::CenterOf(*cs)), false);
    }
    b.compound->recalculateLocalAabb();
  }

  // ---------------------------------------------------------------- after a step

  // Awake dynamic bodies write pose and velocities back; kinematic ones keep the velocity they
  // pushed with for the contact reports.
  void WriteBack() {
    for (auto& bp : bodies) {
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
  DEFLECT_FAIL_IF(!Finite(g), "physics", "refused a non-finite gravity");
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
  const std::vector<Event> ends = m.contacts.EndPairsOf(*cs);
  m.Unplace(*cs);
  c.state_ = nullptr;
  auto pos = std::find_if(m.colliders.begin(), m.colliders.end(), [&](auto& p) { return p.get() == cs; });
  if (pos->get()->shape) m.retiredShapes.push_back(std::move(pos->get()->shape));
  m.colliders.erase(pos);
  m.anyDirty = true;
  m.contacts.Deliver(ends);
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

void PhysicsWorld::OnSceneUnload() { impl_->contacts.Clear(); }

// ---------------------------------------------------------------- step

void PhysicsWorld::OnPhysicsStep(float dt) {
  Impl& m = *impl_;
  m.CheckMeshes();
  m.Sync();
  for (auto& b : m.bodies) b->stepVelocity = b->rb->velocity();

  m.world.stepSimulation(dt, 0, dt);

  m.WriteBack();
  m.contacts.Update(m.dispatcher);
}

// ---------------------------------------------------------------- queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius) {
  DEFLECT_FAIL_IF(!Finite(center) || !std::isfinite(radius) || radius < 0, "physics",
                  "OverlapSphere with a non-finite centre or radius", {});
  std::vector<Collider*> out;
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
