#pragma once
// ContactTracker: the physics world's contact bookkeeping. After each step it gathers the
// touching collider pairs from Bullet's manifolds, compares them with the pairs of the step
// before and delivers OnCollisionBegin and OnTriggerBegin/Stay/End. A collider leaving the
// world ends its pairs at once, through the same delivery. Private to engine/physics.
//
// Order: pairs sorted by their colliders' instance ids (smaller first); within a pair the
// smaller-id side hears first, then the other; each side reaches the collider's object and,
// when the collider sits below its body, the body's object.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsState.h"

namespace engine::physics_detail {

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

// One event to deliver. It holds references, not state pointers: handlers may destroy anything.
struct Event {
  EventKind kind;
  Ref<Collider> a, b;
  Ref<GameObject> bodyA, bodyB;  // attached bodies' objects
  Vector3 velA{0, 0, 0}, velB{0, 0, 0};
  uint32_t firstContact = 0, contactCount = 0;  // into the step's contact list
  // Set for the ends sent as a collider leaves: each side's body is looked up as it is
  // delivered, since the collider's recorded body may already have left before it.
  bool attachedBodiesNow = false;
};

class ContactTracker {
 public:
  // After a step: this step's touching pairs against the last step's, every event delivered.
  void Update(btCollisionDispatcher& dispatcher);
  // The collider leaves the world: its pairs are forgotten now, and the trigger ends that are
  // due are added to `ends`, to be delivered once the world has let the collider go.
  void EndPairsOf(const ColliderState& cs, std::vector<Event>& ends);
  // Sends events to the components of each side's objects. Handlers may disable, destroy or
  // deactivate anything; each call re-checks what it reaches.
  void Deliver(const std::vector<Event>& events) const;
  // Scene unload: nothing touches any more.
  void Clear() { active_.clear(); }
  // Keeps room for the pairs of this many colliders, so that a busier step than any before
  // (every pooled bullet in flight) does not grow the lists. Asked while the step's events are
  // being delivered (a handler switching a collider on), it waits until the delivery is over:
  // the lists being read must not move.
  void Reserve(size_t colliders);

 private:
  void Gather(btCollisionDispatcher& dispatcher);
  void SortTouches();
  void Compare();
  void Add(EventKind kind, const Pair& p);

  std::vector<Pair> active_;  // touching pairs after the last step, sorted by key
  // Per-step scratch, kept to reuse its storage.
  std::vector<Pair> current_;
  std::vector<PairPoints> touches_;
  std::vector<OrderKey> order_;  // also the last step's order, where sorting starts from
  std::vector<Event> events_;
  std::vector<Contact> contacts_;
  mutable Collision collision_;  // what a collision handler is given, its contact list reused
  bool delivering_ = false;      // the step's events are being delivered
  size_t deferredReserve_ = 0;   // room asked for meanwhile, in colliders
};

}  // namespace engine::physics_detail
