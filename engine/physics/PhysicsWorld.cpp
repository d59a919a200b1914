/*
 * Keeps a Bullet dynamics world matched to the engine's colliders, bodies and transforms. Changes
 * to shapes, bodies and forces are recorded as they arrive, and Sync applies them before a step or
 * a query, so both work on current poses. A step then simulates, writes poses and velocities back,
 * and delivers contact events last, since handlers may call back in here. Stored transform
 * versions tell a pose written by the game from one written by this code. Objects that go inactive
 * are parked: they stay in the Bullet world with zeroed filters instead of being removed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletMemory.h"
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

// Bullet's own filter groups take bits 0 to 5, so this is the next free one. The static and
// kinematic masks below exclude only the static group, so a trigger passes both and the dispatcher
// has the last word on the pair.
constexpr int kTriggerGroup = 1 << 6;

// Pairs with a trigger need a rigid body on one side and are never within one body.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  // The base check comes first: it refuses, among others, pairs in which neither side is active.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    // Two solids need a dynamic one between them. Kinematic masks let other kinematic bodies
    // through the broadphase, so such pairs get as far as this line and are refused here.
    if (!IsTrigger(a) && !IsTrigger(b)) return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    BodyState* ba = BodyOf(a);
    BodyState* bb = BodyOf(b);
    // A trigger and a solid of the same body give equal pointers and are refused; two triggers
    // without a body give two nulls and are refused as well. A bodiless trigger against a body's
    // solid passes.
    return (ba || bb) && ba != bb;
  }
};

}  // namespace

// Declaration order matters: the Bullet world holds pointers to the four members before it, so
// they are built first and destroyed after it. The bodies and colliders come later and would be
// freed before the world, which is why the destructor takes them out by hand.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Stands in for a body that has no shape, and fills the slot of a shapeless solid in a compound.
  btEmptyShape emptyShape;

  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<ColliderState*> pendingPlacement;
  std::vector<ColliderState*> placing;  // Sync's copy of pendingPlacement, storage kept
  // A Bullet body or compound may go on pointing at a replaced shape until it is rebuilt, so the
  // shape is held here instead of being freed at once.
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed after the next rebuild
  ContactTracker contacts;
  // Trigger ends of colliders leaving the world, one list per nesting level (a handler of an
  // end may switch off another collider), their storage kept. A deque, so that a deeper level
  // added mid-delivery leaves the lists being delivered where they are.
  std::deque<std::vector<Event>> endLists;
  // The index of the list the next removal will use. While list 0 is being delivered this is 1, so
  // a removal made by a handler fills list 1.
  size_t endDepth = 0;
  bool anyDirty = true;

  Impl() { world.setGravity(btVector3(0, -9.81f, 0)); }
  // Only placed objects are in the world; Unplace has already removed the others, though their
  // Bullet objects may still exist.
  ~Impl() {
    for (auto& c : colliders)
      if (c->object && c->placed) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
      if (b->inWorld) world.removeRigidBody(b->body.get());
  }

  // ---------------------------------------------------------------- placement

  void Place(ColliderState& cs) {
    // A collider enters the simulation in one of two ways. A solid under a body joins that body's
    // list, and Rebuild later gives the body its shape. A trigger, or a solid without a body, gets
    // a static Bullet object of its own.
    cs.body = BodyFor(*cs.collider, cs.parked);
    if (cs.shapeDirty || !cs.shape) {
      // The old shape outlives this call because a Bullet object may still point at it.
      if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
      cs.shape = ShapeBuilder::Make(cs);
      cs.shapeDirty = false;
    }
    cs.placed = true;
    cs.version = cs.collider->transform().version();
    // Triggers stay out of the compound even under a body, because the no-response flag applies to
    // a whole Bullet object. Their body pointer is still set, which lets the dispatcher refuse
    // pairs within one body.
    if (cs.body && !cs.collider->isTrigger()) {
      cs.inCompound = true;
      cs.body->solids.push_back(&cs);
      cs.body->dirty = true;
      anyDirty = true;
      return;
    }
    cs.inCompound = false;
    // Without a shape there is nothing to add, so the collider counts as not placed and Unplace
    // will have nothing to remove. A solid in a compound differs: it stays placed even without a
    // shape, as it holds an index there.
    if (!cs.shape) {
      cs.placed = false;
      return;
    }
    if (!cs.object) cs.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cs.object;
    o.setCollisionShape(cs.shape.get());
    // The index tells which type the pointer has. BodyOf and Resolve cast on its word alone, so
    // the two must be set as a pair.
    o.setUserIndex(kUserCollider);
    o.setUserPointer(&cs);
    o.setWorldTransform(ShapePose(*cs.collider, ShapeBuilder::CenterOf(cs)));
    if (cs.collider->isTrigger()) {
      o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      // Keeps the trigger counted as active, so that a body that has fallen asleep inside it is
      // still tested against it.
      o.forceActivationState(DISABLE_DEACTIVATION);
      cs.filterGroup = kTriggerGroup;
      cs.filterMask = btBroadphaseProxy::AllFilter;
    } else {
      o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      cs.filterGroup = btBroadphaseProxy::StaticFilter;
      // Static solids do not pair with each other, which spares the broadphase the pairs of level
      // geometry.
      cs.filterMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    }
    world.addCollisionObject(&o, cs.filterGroup, cs.filterMask);
    // Adding the object set fresh filters, so a park applied earlier is gone. If the collider is
    // still parked, SettleRest sees the difference and filters it out again.
    cs.filteredOut = false;
  }

  // Undoes Place and also drops a waiting queue entry. Calling it on a collider that is neither
  // queued nor placed does nothing.
  void Unplace(ColliderState& cs) {
    auto pend = std::find(pendingPlacement.begin(), pendingPlacement.end(), &cs);
    if (pend != pendingPlacement.end()) pendingPlacement.erase(pend);
    if (!cs.placed) return;
    cs.placed = false;
    if (cs.inCompound) {
      auto& v = cs.body->solids;
      // The colliders after this one move down an index, so the compound no longer matches the
      // list. Marking the body dirty has it rebuilt before contacts or rays are resolved through
      // those indices.
      v.erase(std::find(v.begin(), v.end(), &cs));
      cs.body->dirty = true;
      anyDirty = true;
      // The body's shape may still hold this one until it is rebuilt.
      if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
      // The shape has just been given away, so the next Place must make a new one. A collider with
      // its own object keeps both shape and object for reuse.
      cs.shapeDirty = true;
    } else if (cs.object) {
      world.removeCollisionObject(cs.object.get());
    }
    cs.inCompound = false;
    cs.body = nullptr;
  }

  // Going through Unplace first takes the collider out of the simulation now and keeps it from
  // being queued twice; a double entry would put it twice into its body's solids.
  void QueuePlacement(ColliderState& cs) {
    Unplace(cs);
    pendingPlacement.push_back(&cs);
    anyDirty = true;
  }

  // ---------------------------------------------------------------- bodies

  void Rebuild(BodyState& b) {
    // Makes the Bullet body match its component: picks a shape, sets mass, flags and filters, and
    // adds it again. Leaving the world first drops the pairs made with the old shape, and adding
    // it back registers the new filters.
    Rigidbody& rb = *b.rb;
    if (b.inWorld) world.removeRigidBody(b.body.get());
    const Transform& t = rb.transform();
    const btTransform bodyPose = Pose(t.position(), t.rotation());
    const btTransform inv = bodyPose.inverse();
    btCollisionShape* shape = &emptyShape;
    // The Bullet body may still point at this compound until setCollisionShape below. It is out of
    // the world by now, so nothing uses the shape in between.
    b.compound.reset();
    size_t withShape = 0;
    for (ColliderState* cs : b.solids)
      if (cs->shape) ++withShape;
    // Keep children in the same order as solids so contact child indices resolve.
    bool direct = false;
    // A lone shape serves directly, without a compound around it, when it needs no offset: the
    // collider sits on the body's own object and its centre is zero. Resolve then answers with the
    // first solid.
    if (withShape == 1 && b.solids.size() == 1 && &b.solids[0]->collider->gameObject() == &rb.gameObject() &&
        ShapeBuilder::CenterOf(*b.solids[0]) == vec3::zero) {
      shape = b.solids[0]->shape.get();
      direct = true;
    }
    if (!direct && withShape > 0) {
      // The flag asks Bullet for an AABB tree over the children, which is only worth its upkeep
      // with many of them; here that means nine or more.
      b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
      // Solids without a shape get an empty child so indices still line up.
      for (ColliderState* cs : b.solids) {
        // The child's world pose is brought into the body's space. With an unrotated body at (10,
        // 0, 0) and a shape at (10, 1, 0), the child lands at (0, 1, 0).
        const btTransform local = inv * ShapePose(*cs->collider, ShapeBuilder::CenterOf(*cs));
        b.compound->addChildShape(local, cs->shape ? cs->shape.get() : &emptyShape);
      }
      shape = b.compound.get();
    }
    const bool kinematic = rb.isKinematic();
    // Bullet takes zero mass to mean immovable: contacts do not push a kinematic body.
    const float mass = kinematic ? 0.0f : rb.mass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
      // An empty shape cannot compute an inertia, so a solid sphere of radius 0.5 stands in: 2/5
      // of the mass times 0.25, or 0.1 per axis for 1 kg. A body without colliders can thus still
      // be turned by torques.
      if (shape == &emptyShape)
        inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
      else
        shape->calculateLocalInertia(mass, inertia);
    }
    // Made once and reused by later rebuilds. There is no motion state: Sync and WriteBack carry
    // poses across themselves.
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
    // Both poses are set alike so that the jump to this place is not read as motion; Bullet
    // derives a kinematic body's velocity from the gap between them.
    body.setInterpolationWorldTransform(bodyPose);
    // Bullet scales velocity by (1 - damping) to the power of dt, so this form gives exp(-drag *
    // dt) whatever the step length. A drag of 2 over half a second leaves about 37 percent. The
    // result also stays below 1 for any finite drag, within the range Bullet accepts.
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
      // The component's fields hold the latest velocity, so a moving body keeps its motion through
      // a rebuild.
      body.setLinearVelocity(Bt(rb.velocity()));
      body.setAngularVelocity(Bt(rb.angularVelocity()));
    }
    SetContinuous(body, shape, rb.fastBody() && !kinematic);
    // A body without a shape gets an empty mask: it falls and reacts to forces but pairs with
    // nothing.
    const bool touches = shape != &emptyShape;
    if (kinematic) {
      b.filterGroup = btBroadphaseProxy::KinematicFilter;
      b.filterMask = touches ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter : 0;
    } else {
      b.filterGroup = btBroadphaseProxy::DefaultFilter;
      b.filterMask = touches ? btBroadphaseProxy::AllFilter : 0;
    }
    world.addRigidBody(&body, b.filterGroup, b.filterMask);
    b.filteredOut = false;
    // The flag set above only keeps Bullet from handing out the world's gravity. A value from an
    // earlier rebuild with gravity on would remain, so it is cleared here.
    if (!rb.useGravity()) body.setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
    b.dirty = false;
    // Recording the versions tells Sync that these poses are already in Bullet.
    b.version = t.version();
    for (ColliderState* cs : b.solids) cs->version = cs->collider->transform().version();
  }

  // Swept-sphere continuous collision: past a step's motion of the shape's thinnest half-extent,
  // the body is swept with a sphere of 0.8 of it, so it stops a little inside what it meets,
  // where the next step's contact is reported, rather than short of the surface.
  static void SetContinuous(btRigidBody& body, btCollisionShape* shape, bool on) {
    // A sphere of radius 0.1 has half-extents of 0.1, so it is swept once it moves more than 0.1
    // in a step, using a sphere of 0.08. When off, both values are zero, which disables the sweep
    // in Bullet.
    btScalar thinnest = 0;
    if (on) {
      btVector3 lo, hi;
      shape->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 half = (hi - lo) * 0.5f;
      thinnest = std::min({half.x(), half.y(), half.z()});
    }
    body.setCcdMotionThreshold(thinnest);
    body.setCcdSweptSphereRadius(thinnest * 0.8f);
  }

  // ---------------------------------------------------------------- parking

  // Out of every pair and query; a body also stops moving.
  void FilterOut(btCollisionObject& o) {
    // An object outside the world has no proxy and needs no filtering. With both fields zero, the
    // broadphase and the default test of query callbacks turn the proxy down.
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
    // Removed, not only cleaned: a cleaned pair would get a new algorithm at the next step.
    world.getBroadphase()->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
  }
  // Restores the filters only; callers refresh the AABB afterwards, since it may still describe
  // the place where the object was parked.
  void FilterIn(btCollisionObject& o, int group, int mask) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
  }

  // The Bullet body must exist already. Only Bullet's velocities are zeroed: the component's
  // fields are left alone, and Unpark reads them.
  void Park(BodyState& b) {
    btRigidBody& body = *b.body;
    FilterOut(body);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    // The forced call is needed here and in Unpark, because the plain setter refuses to leave the
    // disabled states.
    body.forceActivationState(DISABLE_SIMULATION);
    b.filteredOut = true;
  }

  // Back as it was, at the pose and velocities its object has now.
  void Unpark(BodyState& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const Transform& t = rb.transform();
    const btTransform pose = Pose(t.position(), t.rotation());
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.clearForces();
    const bool kinematic = rb.isKinematic();
    body.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
    body.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : Bt(rb.velocity()));
    body.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : Bt(rb.angularVelocity()));
    // The filters return before the AABB update, because Bullet looks for new pairs as the box
    // changes and would reject them all while the filters are zero.
    FilterIn(body, b.filterGroup, b.filterMask);
    world.updateSingleAabb(&body);
    b.filteredOut = false;
    b.version = t.version();
    for (ColliderState* cs : b.solids) cs->version = cs->collider->transform().version();
  }

  // A body can come back as it was unless something it is made of changed while parked.
  static bool Unchanged(const BodyState& b) {
    // Scale is compared because it is built into the shapes. A child that is still parked must
    // leave the shape, which also takes a rebuild.
    if (b.dirty) return false;
    for (const ColliderState* cs : b.solids)
      if (cs->parked || cs->shapeDirty || cs->collider->transform().lossyScale() != cs->scale) return false;
    return true;
  }

  // Before placement: a collider parked on its own (its child object went inactive) leaves the
  // shape of a body that stays, or of one gone since; an active one leaves a parked body's shape
  // (its body component was disabled while parked) to be placed anew.
  void SettleSolids() {
    for (auto& cp : colliders) {
      ColliderState& cs = *cp;
      if (!cs.inCompound) continue;
      // Neither call adds or removes records in colliders, so the loop stays valid.
      if (cs.parked && (!cs.body || !cs.body->parked)) Unplace(cs);
      else if (!cs.parked && cs.body && cs.body->parked) QueuePlacement(cs);
    }
  }

  // After placement: parks and unparks bodies; one that changed while parked is rebuilt.
  void SettleBodies() {
    for (auto& bp : bodies) {
      BodyState& b = *bp;
      // The parked flag is what is wanted and filteredOut is what Bullet has; when they agree
      // there is nothing to do. A body not yet in the world is left to Rebuild.
      if (!b.inWorld || b.parked == b.filteredOut) continue;
      if (b.parked) Park(b);
      else if (Unchanged(b)) Unpark(b);
      else b.dirty = true;
    }
  }

  // After rebuilding: bodies parked before they were ever built (pooled copies) are built once
  // and parked; colliders with their own object are filtered out or back in.
  void SettleRest() {
    // Every unbuilt body starts dirty, so the rebuild loop in Sync has made it by now. A body that
    // changed while parked was also rebuilt, which put its filters back, and is parked again here.
    for (auto& b : bodies)
      if (b->parked && !b->filteredOut) Park(*b);
    for (auto& cp : colliders) {
      ColliderState& cs = *cp;
      if (!cs.placed || cs.inCompound || !cs.object || cs.parked == cs.filteredOut) continue;
      if (cs.parked) {
        FilterOut(*cs.object);
        cs.filteredOut = true;
      } else {
        FilterIn(*cs.object, cs.filterGroup, cs.filterMask);
        // Sync's pose pass skips parked colliders, so the object may have moved without Bullet
        // hearing of it.
        cs.object->setWorldTransform(ShapePose(*cs.collider, ShapeBuilder::CenterOf(cs)));
        world.updateSingleAabb(cs.object.get());
        cs.filteredOut = false;
        cs.version = cs.collider->transform().version();
      }
    }
  }

  // ---------------------------------------------------------------- sync before a step or query

  void RefuseTransform(Transform& t, const btTransform& keep) {
    // Both callers read the version again after this, so that the correcting write is not taken
    // for another move.
    Debug::LogWarning("physics", "refused a non-finite pose written to " + t.gameObject().name());
    t.SetPositionAndRotation(Vec(keep.getOrigin()), Quat(keep.getRotation()));
  }

  // Works in four passes: structural changes, body poses, poses of colliders with their own
  // object, then pending forces. Poses and forces need Bullet objects that exist, hence the
  // structural pass first. When nothing changed, it costs little more than version comparisons.
  void Sync() {
    if (anyDirty) {
      // Placing a solid raises the flag again during this very pass. The next Sync then runs the
      // structural part once more and finds nothing left to do.
      anyDirty = false;
      // The order is fixed. Settling solids can queue placements; placing marks bodies dirty,
      // which SettleBodies must know to choose between waking and rebuilding. Retired shapes can
      // go only at the end, once no rebuilt body points at them.
      SettleSolids();
      placing.swap(pendingPlacement);
      for (ColliderState* cs : placing) Place(*cs);
      placing.clear();
      SettleBodies();
      for (auto& b : bodies)
        if (b->dirty) Rebuild(*b);
      SettleRest();
      retiredShapes.clear();
    }
    for (auto& bp : bodies) {
      BodyState& b = *bp;
      if (b.parked) continue;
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
      // A kinematic body keeps its old interpolation pose on purpose, because Bullet takes its
      // velocity from the difference: a move of 0.1 m in a 0.02 s step pushes at 5 m/s. For a
      // dynamic body the write is a teleport, so both poses move and it is woken.
      if (!b.rb->isKinematic()) {
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
      }
      b.version = t.version();
      if (childMoved) RefreshChildren(b, pose);
      // Queries may run before the next step, so the bounds must follow the pose now.
      world.updateSingleAabb(b.body.get());
    }
    for (auto& cp : colliders) {
      ColliderState& cs = *cp;
      if (!cs.placed || cs.inCompound || cs.parked) continue;
      Transform& t = cs.collider->transform();
      if (t.version() == cs.version) continue;
      cs.version = t.version();
      if (!Finite(t.position()) || !Finite(t.rotation())) {
        RefuseTransform(t, cs.object->getWorldTransform());
        cs.version = t.version();
        continue;
      }
      // Scale is part of the shape, so moving the object is not enough. The collider is queued and
      // Sync starts over to place it again; colliders already handled have recorded their versions
      // and are passed over. The inner call also applies the pending forces, hence the return.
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
      if (!b.hasPending || b.parked) continue;
      // Cleared for a kinematic body too, whose pending amounts are dropped below without being
      // applied. Forces given to Bullet add up until a step clears them, so it does no harm when a
      // query brings this on early.
      b.hasPending = false;
      if (!b.rb->isKinematic()) {
        b.body->applyCentralForce(Bt(b.pendingForce));
        b.body->applyTorque(Bt(b.pendingTorque));
        b.body->applyTorqueImpulse(Bt(b.pendingAngularImpulse));
        b.body->activate(true);
        // The torque impulse has changed Bullet's angular velocity already. Without this copy, the
        // next SetBodyVelocity or rebuild would write the old value over it.
        b.rb->angularVelocity_ = Vec(b.body->getAngularVelocity());
      }
      b.pendingForce = b.pendingTorque = b.pendingAngularImpulse = vec3::zero;
    }
  }

  // A child collider moved relative to its body (or the body was scaled): refresh the compound.
  void RefreshChildren(BodyState& b, const btTransform& bodyPose) {
    // A change of scale needs new shapes and a full rebuild, which also renews mass and inertia; a
    // mere move only needs new child poses.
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
    // A body using its lone shape directly has no child poses to update: that collider sits on the
    // body's own object and moves with it.
    if (!b.compound) return;
    const btTransform inv = bodyPose.inverse();
    for (int i = 0; i < static_cast<int>(b.solids.size()); ++i) {
      ColliderState* cs = b.solids[i];
      // The false puts off recomputing the compound's bounds, which is then done once after the
      // loop instead of once per child.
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
      if (b.parked) continue;
      if (rb.isKinematic()) {
        b.stepVelocity = Vec(b.body->getLinearVelocity());
        continue;
      }
      // A sleeping body has not moved, and skipping it leaves its transform's version alone.
      if (!b.body->isActive()) continue;
      const btTransform& pose = b.body->getWorldTransform();
      const btVector3& o = pose.getOrigin();
      const btMatrix3x3& basis = pose.getBasis();
      const Vector3 v = Vec(b.body->getLinearVelocity());
      const Vector3 w = Vec(b.body->getAngularVelocity());
      Transform& t = rb.transform();
      // Pose and velocities are checked as a whole before anything is written, so a diverged body
      // cannot put NaN into the transform.
      bool finite = std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && Finite(v) && Finite(w);
      for (int r = 0; finite && r < 3; ++r)
        finite = std::isfinite(basis[r].x()) && std::isfinite(basis[r].y()) && std::isfinite(basis[r].z());
      btQuaternion q;
      if (finite) {
        basis.getRotation(q);
        // Values that are finite in the matrix can still give a non-finite quaternion, so the
        // result is tested as well.
        finite = std::isfinite(q.w()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z());
      }
      if (!finite) {
        Debug::LogWarning("physics", "simulation diverged on " + rb.name() + "; body reset");
        // The transform has not been touched yet, so it still holds a pose from before this step.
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
      // Marks this write as our own. Otherwise the next Sync would take it for a move by the game,
      // push the pose back and wake the body, and no body could ever fall asleep.
      b.version = t.version();
      for (ColliderState* cs : b.solids) cs->version = cs->collider->transform().version();
    }
  }

  // A mesh can be edited without a call to its collider, so its pointer and version are compared
  // with those last used. This runs only at the start of a step: a query made between the edit and
  // that step still meets the old hull.
  void CheckMeshes() {
    for (auto& cp : colliders) {
      ColliderState& cs = *cp;
      MeshCollider* mc = cs.meshCollider;
      if (!mc || !cs.placed || cs.parked || !mc->sharedMesh()) continue;
      if (mc->sharedMesh().get() != cs.mesh || mc->sharedMesh()->version() != cs.meshVersion) {
        cs.shapeDirty = true;
        QueuePlacement(cs);
      }
    }
  }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), impl_((UseRecycledBulletMemory(), std::make_unique<Impl>())) {}
// Defined here because destroying the pointer needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return Vec(impl_->world.getGravity()); }
void PhysicsWorld::SetGravity(const Vector3& g) {
  DEFLECT_FAIL_IF(!Finite(g), "physics", "refused a non-finite gravity");
  impl_->world.setGravity(Bt(g));
  for (auto& b : impl_->bodies)
    if (b->inWorld && !b->rb->useGravity()) b->body->setGravity(btVector3(0, 0, 0));
}

namespace {

// Deactivating the object (not disabling the component, nor destroying it) parks.
bool ObjectWentInactive(const Component& c) {
  return !c.gameObject().activeInHierarchy() && !c.gameObject().destroyPending();
}

}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
  // A record that still exists means the object was parked and is active again. Clearing the flag
  // is enough for a collider still in place, as the next Sync restores its filters.
  if (ColliderState* parked = c.state_) {
    assert(parked->parked);
    parked->parked = false;
    // Placed again if it left its body's shape while parked or its shape changed meanwhile.
    if (!parked->placed || parked->shapeDirty) impl_->QueuePlacement(*parked);
    impl_->anyDirty = true;
    return;
  }
  auto cs = std::make_unique<ColliderState>();
  c.refBlock();  // made now: the contact events that will refer to it then allocate nothing
  cs->collider = &c;
  cs->id = c.instanceId();
  cs->meshCollider = dynamic_cast<MeshCollider*>(&c);
  c.state_ = cs.get();
  // A new record is neither placed nor queued, so it can skip QueuePlacement. Each record has its
  // own heap allocation, and its address holds while the vectors grow.
  impl_->pendingPlacement.push_back(cs.get());
  impl_->anyDirty = true;
  impl_->colliders.push_back(std::move(cs));
  impl_->contacts.Reserve(impl_->colliders.size());
  // Sync swaps the two vectors, so each needs the other's capacity; otherwise one of them would
  // grow in the middle of a step.
  if (impl_->pendingPlacement.capacity() > impl_->placing.capacity())
    impl_->placing.reserve(impl_->pendingPlacement.capacity());
}

// The ends are collected first, then the collider leaves, and only then do handlers run, so they
// find it already gone. After Forget the record is freed, and after delivery it may have changed
// in other ways, so cs is not used past that point.
void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderState* cs = c.state_;
  if (!cs) return;
  Impl& m = *impl_;
  if (m.endLists.size() <= m.endDepth) m.endLists.emplace_back().reserve(8);
  std::vector<Event>& ends = m.endLists[m.endDepth];
  // Pairs with this collider end now, while both sides still exist.
  m.contacts.EndPairsOf(*cs, ends);
  if (ObjectWentInactive(c)) {
    cs->parked = true;
    m.anyDirty = true;
  } else {
    Forget(*cs);
  }
  ++m.endDepth;
  m.contacts.Deliver(ends);
  --m.endDepth;
  ends.clear();
}

// Sends no events. A parked collider had its pairs ended by RemoveCollider when it was parked.
void PhysicsWorld::ForgetCollider(Collider& c) {
  if (c.state_) Forget(*c.state_);
}

void PhysicsWorld::Forget(ColliderState& cs) {
  Impl& m = *impl_;
  // Must come before the erase: it removes the pointers to this record from the queue, the body's
  // solids and the Bullet world.
  m.Unplace(cs);
  cs.collider->state_ = nullptr;
  auto pos = std::find_if(m.colliders.begin(), m.colliders.end(), [&](auto& p) { return p.get() == &cs; });
  if (pos->get()->shape) m.retiredShapes.push_back(std::move(pos->get()->shape));
  m.colliders.erase(pos);
  m.anyDirty = true;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (!c.state_) return;
  c.state_->shapeDirty = true;
  // A parked one is placed again only when it comes back.
  if (c.state_->parked) return;
  impl_->QueuePlacement(*c.state_);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  Impl& m = *impl_;
  // Only the flag changes here. The next Sync decides whether the body can come back as it was or
  // must be rebuilt.
  if (BodyState* parked = rb.state_) {
    assert(parked->parked);
    parked->parked = false;
    m.anyDirty = true;
    return;
  }
  auto b = std::make_unique<BodyState>();
  b->rb = &rb;
  rb.state_ = b.get();
  m.bodies.push_back(std::move(b));
  m.anyDirty = true;
  // Colliders below now belong to this body (or to a nearer one).
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
    if (c->state_ && !c->state_->parked) m.QueuePlacement(*c->state_);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  if (ObjectWentInactive(rb)) {
    b->parked = true;
    impl_->anyDirty = true;
    return;
  }
  ForgetBody(rb);
}

void PhysicsWorld::ForgetBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  Impl& m = *impl_;
  // Done while the body still exists, because taking a solid out edits the body's list. With
  // state_ cleared below, the next placement finds the nearest remaining body above, or none and
  // makes the collider static.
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
  // A rebuild, or the end of the park, takes the fields.
  if (!b || !b->inWorld || b->dirty || b->parked || rb.isKinematic()) return;
  // Written straight through, since no rebuild is due that would do it. Bullet does not move a
  // sleeping body whatever its velocity, hence the wake-up after it.
  b->body->setLinearVelocity(Bt(rb.velocity()));
  b->body->setAngularVelocity(Bt(rb.angularVelocity()));
  b->body->activate(true);
}

void PhysicsWorld::ApplyForce(Rigidbody& rb, const Vector3& force, const Vector3* position, bool impulse) {
  BodyState* b = rb.state_;
  if (!b || b->parked || rb.isKinematic()) return;
  // The lever arm starts at the object's position, which is the body's centre of mass in Bullet.
  // An arm of (1, 0, 0) with a force of (0, 2, 0) gives a torque of (0, 0, 2).
  const Vector3 arm = position ? *position - rb.transform().position() : vec3::zero;
  if (impulse) {
    // Shows in the component at once: an impulse of 10 on a mass of 2 adds 5 m/s. If the body
    // awaits a rebuild, SetBodyVelocity does nothing and the rebuild picks the field up.
    rb.velocity_ += force / rb.mass();
    // The turning part has to wait for Sync, as it needs Bullet's inertia and the body may not be
    // built yet.
    if (position) b->pendingAngularImpulse += glm::cross(arm, force);
    SetBodyVelocity(rb);
  } else {
    b->pendingForce += force;
    if (position) b->pendingTorque += glm::cross(arm, force);
  }
  b->hasPending = true;
}

void PhysicsWorld::WakeUp(Rigidbody& rb) {
  if (rb.state_ && rb.state_->inWorld && !rb.state_->parked) rb.state_->body->activate(true);
}

void PhysicsWorld::OnSceneUnload() { impl_->contacts.Clear(); }

// ---------------------------------------------------------------- step

void PhysicsWorld::OnPhysicsStep(float dt) {
  Impl& m = *impl_;
  // Before Sync, so that the colliders it queues are placed again in time for this step.
  m.CheckMeshes();
  m.Sync();
  // Taken before the solver runs: afterwards the velocities already include the bounce, and a
  // contact report would miss the speed of impact.
  for (auto& b : m.bodies) b->stepVelocity = b->rb->velocity();

  const auto started = std::chrono::steady_clock::now();
  // Zero substeps makes Bullet take one step of exactly dt, with no time carried over and no
  // interpolation.
  m.world.stepSimulation(dt, 0, dt);
  simulationSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // Transforms are written first, so contact handlers see the poses and velocities after the step.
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
  // A radius of zero is accepted and becomes a tenth of a millimetre, so the query acts as a point
  // test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(Pose(center, quat::identity));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    std::vector<ColliderState*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      // Bullet also reports points of shapes that are near but still apart, so the gap is checked
      // against the touch limit.
      if (cp.getDistance() > kTouchDistance) return 0;
      // The probe can be on either side and carries no user pointer, so Resolve must get the other
      // object, along with the child index of that same side.
      const bool first = w0->getCollisionObject() == probe;
      const btCollisionObject* other = first ? w1->getCollisionObject() : w0->getCollisionObject();
      if (ColliderState* cs = Resolve(other, first ? i1 : i0)) found.push_back(cs);
      return 0;
    }
  } cb;
  cb.probe = &probe;
  m.world.contactTest(&probe, cb);
  for (ColliderState* cs : cb.found) out.push_back(cs->collider);
  // A collider is found once per contact point. Sorting by id brings its repeats together for
  // unique to drop and gives the creation order as well.
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) {
  const Vector3 dir = Normalize(direction);
  // Refuses unusable input, a zero direction included, though an infinite distance is allowed. On
  // every false return hit is left as it was.
  if (!Finite(origin) || !Finite(dir) || dir == vec3::zero || std::isnan(maxDistance) || maxDistance <= 0)
    return false;
  Impl& m = *impl_;
  m.Sync();
  // Caps an infinite distance so that the end point stays finite. Bullet reports a fraction of
  // this length: with a maxDistance of 50, a fraction of 0.2 is a hit at 10.
  const float reach = std::min(maxDistance, 1e5f);
  const btVector3 from = Bt(origin), to = Bt(origin + dir * reach);
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool triggers = false;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      // The base test compares filters, which keeps parked objects out of the result.
      if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return triggers || !IsTrigger(o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      // For a compound, Bullet passes the child's index in m_triangleIndex. It is copied now
      // because the info lives only during this call. A shape without such info gives -1, and
      // Resolve falls back to the body's first solid.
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
