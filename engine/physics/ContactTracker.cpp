#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

#include "engine/physics/Collision.h"

namespace engine::physics_detail {

namespace {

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

Vector3 StepVelocityOf(const ColliderState* c) { return c->body ? c->body->stepVelocity : vec3::zero; }

GameObject* AttachedBodyObject(const Collider& c) {
  Rigidbody* rb = c.attachedRigidbody();
  return rb ? &rb->gameObject() : nullptr;
}

}  // namespace

void ContactTracker::Reserve(size_t colliders) {
  if (delivering_) {
    deferredReserve_ = std::max(deferredReserve_, colliders);
    return;
  }
  // Two touching partners a collider and four points a pair, generously.
  const size_t pairs = 2 * colliders;
  if (active_.capacity() >= pairs) return;
  active_.reserve(pairs);
  current_.reserve(pairs);
  touches_.reserve(pairs);
  order_.reserve(pairs);
  events_.reserve(2 * pairs);
  contacts_.reserve(4 * pairs);
  collision_.contacts.reserve(8 * MANIFOLD_CACHE_SIZE);  // a pair's points over a few manifolds
}

void ContactTracker::Update(btCollisionDispatcher& dispatcher) {
  Gather(dispatcher);
  SortTouches();
  current_.clear();
  for (size_t i = 0; i < order_.size(); ++i) {
    const PairPoints& tc = touches_[order_[i].index];
    if (!current_.empty() && current_.back().key == tc.key) {
      ++current_.back().touchCount;
      continue;
    }
    current_.push_back(Pair{tc.key, tc.a, tc.b, tc.trigger, static_cast<uint32_t>(i), 1});
  }
  Compare();
  active_.swap(current_);
  // Handlers cannot step the world, and room they ask for waits, so the step's event list
  // stays put while they run.
  delivering_ = true;
  Deliver(events_);
  delivering_ = false;
  events_.clear();  // drop the references until the next step
  if (deferredReserve_ > 0) Reserve(std::exchange(deferredReserve_, 0));
}

// Gathers touching points, one entry per manifold and collider pair.
void ContactTracker::Gather(btCollisionDispatcher& dispatcher) {
  touches_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(i);
    const int n = mf->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = mf->getBody0();
    const btCollisionObject* o1 = mf->getBody1();
    const bool trigger = IsTrigger(o0) || IsTrigger(o1);
    const size_t first = touches_.size();  // this manifold's entries start here
    // Only a compound side maps points to different colliders; otherwise resolve once.
    const bool perPoint = IsCompound(o0) || IsCompound(o1);
    ColliderState* c0 = nullptr;
    ColliderState* c1 = nullptr;
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& pt = mf->getContactPoint(k);
      // Touching, or pushed on by the solver this step: a fast body stopped by its swept or
      // speculative contact just short of the surface has met it as surely.
      if (pt.getDistance() > kTouchDistance && pt.m_appliedImpulse <= 0) continue;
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
      while (e < touches_.size() && !(touches_[e].key == key)) ++e;
      if (e == touches_.size()) {
        PairPoints& tc = touches_.emplace_back();
        tc.key = key;
        tc.swapped = swapped;
        tc.trigger = trigger;
        tc.a = swapped ? c1 : c0;
        tc.b = swapped ? c0 : c1;
        tc.manifold = mf;
      }
      touches_[e].points |= 1u << k;
    }
  }
}

// Sort compact keys rather than the entries; the gather index breaks ties so one pair's
// contacts keep manifold order. Bullet keeps its manifolds in a stable order, so laying this
// step's keys out in the last step's order leaves them nearly sorted and an insertion sort
// finishes in about one pass; a step that moved too much falls back to a full sort.
void ContactTracker::SortTouches() {
  auto less = [](const OrderKey& x, const OrderKey& y) {
    if (x.key.a != y.key.a) return x.key.a < y.key.a;
    if (x.key.b != y.key.b) return x.key.b < y.key.b;
    return x.index < y.index;
  };
  const uint32_t n = static_cast<uint32_t>(touches_.size());
  size_t kept = 0;
  for (const OrderKey& o : order_)
    if (o.index < n) order_[kept++] = {touches_[o.index].key, o.index};
  const uint32_t known = static_cast<uint32_t>(order_.size());  // indices below it are placed
  order_.resize(kept);
  for (uint32_t i = known; i < n; ++i) order_.push_back({touches_[i].key, i});
  size_t budget = 8 * order_.size() + 64;  // element moves before giving up on near-order
  for (size_t i = 1; i < order_.size(); ++i) {
    if (!less(order_[i], order_[i - 1])) continue;
    const OrderKey x = order_[i];
    size_t j = i;
    for (; j > 0 && less(x, order_[j - 1]); --j) order_[j] = order_[j - 1];
    order_[j] = x;
    if ((budget -= std::min(budget, i - j)) == 0) {
      std::sort(order_.begin(), order_.end(), less);
      return;
    }
  }
}

// Compares this step's pairs with those touching after the last step.
void ContactTracker::Compare() {
  events_.clear();
  contacts_.clear();
  size_t i = 0, j = 0;
  const std::vector<Pair>& prev = active_;
  while (i < current_.size() || j < prev.size()) {
    if (j == prev.size() || (i < current_.size() && current_[i].key < prev[j].key)) {
      const Pair& p = current_[i++];
      Add(p.trigger ? EventKind::TriggerBegin : EventKind::CollisionBegin, p);
    } else if (i == current_.size() || prev[j].key < current_[i].key) {
      const Pair& p = prev[j++];
      if (p.trigger) Add(EventKind::TriggerEnd, p);
    } else {
      const Pair& p = current_[i++];
      const bool wasTrigger = prev[j++].trigger;
      if (p.trigger && wasTrigger) {
        if (HearsStay(p.a) || HearsStay(p.b)) Add(EventKind::TriggerStay, p);
      }
      else if (p.trigger != wasTrigger) Add(p.trigger ? EventKind::TriggerBegin : EventKind::CollisionBegin, p);
    }
  }
}

void ContactTracker::Add(EventKind k, const Pair& p) {
  Event& e = events_.emplace_back(
      Event{k, p.a->collider, p.b->collider, {}, {}, StepVelocityOf(p.a), StepVelocityOf(p.b), 0, 0});
  if (p.a->body) e.bodyA = &p.a->body->rb->gameObject();
  if (p.b->body) e.bodyB = &p.b->body->rb->gameObject();
  if (k != EventKind::CollisionBegin) return;
  e.firstContact = static_cast<uint32_t>(contacts_.size());
  for (uint32_t t = p.firstTouch; t < p.firstTouch + p.touchCount; ++t) {
    const PairPoints& tc = touches_[order_[t].index];
    for (int pi = 0; pi < tc.manifold->getNumContacts(); ++pi) {
      if (!(tc.points & (1u << pi))) continue;
      const btManifoldPoint& pt = tc.manifold->getContactPoint(pi);
      Contact ct{Vec(pt.getPositionWorldOnA()), Vec(pt.getPositionWorldOnB()), Vec(pt.m_normalWorldOnB),
                 pt.getDistance()};
      if (tc.swapped) {
        std::swap(ct.onA, ct.onB);
        ct.normalOnA = -ct.normalOnA;
      }
      contacts_.push_back(ct);
    }
  }
  e.contactCount = static_cast<uint32_t>(contacts_.size()) - e.firstContact;
}

void ContactTracker::EndPairsOf(const ColliderState& cs, std::vector<Event>& ends) {
  for (auto it = active_.begin(); it != active_.end();) {
    if (it->a == &cs || it->b == &cs) {
      if (it->trigger) {
        Event e{EventKind::TriggerEnd, it->a->collider, it->b->collider, {}, {}, {}, {}, 0, 0};
        e.attachedBodiesNow = true;
        ends.push_back(std::move(e));
      }
      it = active_.erase(it);
    } else {
      ++it;
    }
  }
}

void ContactTracker::Deliver(const std::vector<Event>& events) const {
  auto send = [](GameObject* go, auto&& call) {
    if (!go) return;
    Ref<GameObject> ref(go);
    for (size_t k = 0; ref && go->activeInHierarchy() && k < go->components().size(); ++k)
      call(*go->components()[k]);
  };
  for (const Event& e : events) {
    auto sides = [&](auto&& perSide) {
      for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? e.a.get() : e.b.get();
        Collider* other = side == 0 ? e.b.get() : e.a.get();
        if (!self || !other) return;
        // A collider that left the world mid-delivery has had its pairs ended already.
        if (e.kind != EventKind::TriggerEnd && (!InWorld(self->state_) || !InWorld(other->state_))) return;
        GameObject* bodyObj = e.attachedBodiesNow ? AttachedBodyObject(*self)
                                                  : (side == 0 ? e.bodyA.get() : e.bodyB.get());
        perSide(side, *self, *other, &self->gameObject());
        if (bodyObj && bodyObj != &self->gameObject()) perSide(side, *self, *other, bodyObj);
      }
    };
    switch (e.kind) {
      case EventKind::CollisionBegin:
        sides([&](int side, Collider& self, Collider& other, GameObject* target) {
          // Collisions are delivered only after a step, never inside a handler's own delivery.
          Collision& c = collision_;
          c.gameObject = &other.gameObject();
          c.collider = &other;
          c.rigidbody = other.attachedRigidbody();
          c.thisCollider = &self;
          c.relativeVelocity = side == 0 ? e.velA - e.velB : e.velB - e.velA;
          c.contacts.clear();
          for (uint32_t k = e.firstContact; k < e.firstContact + e.contactCount; ++k) {
            const Contact& ct = contacts_[k];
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
}

}  // namespace engine::physics_detail
