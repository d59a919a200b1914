// Delayed calls: the World's side of Component::Invoke and its delayed-call phase.
#include "engine/core/DelayedCall.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

void World::ScheduleCall(Component& owner, std::function<void()> fn, const Component::MethodKey& key, float delay,
                         float rate, std::string_view name) {
  auto c = std::make_unique<DelayedCall>();
  c->owner = &owner;
  c->fn = std::move(fn);
  c->key = key;
  c->name = std::string(name);
  // A negative delay counts as zero.
  c->due = clock_.time + std::max(0.0f, delay);
  c->rate = rate;
  c->id = nextCallId_++;
  c->frame = clock_.frameCount;
  calls_.push_back(std::move(c));
}

void World::CancelCalls(Component& owner, const Component::MethodKey* key) {
  // Only marks the calls: RunDelayedCalls may be walking raw pointers to them, so erasing is left
  // to the end of its pass.
  for (auto& c : calls_)
    if (c->owner == &owner && (!key || c->key == *key)) c->cancelled = true;
}

bool World::HasCalls(const Component& owner, const Component::MethodKey* key) const {
  for (auto& c : calls_)
    if (!c->cancelled && c->owner == &owner && (!key || c->key == *key)) return true;
  return false;
}

void World::RunDelayedCalls() {
  if (calls_.empty()) return;
  const int frame = clock_.frameCount;
  const double t = clock_.time;
  dueCalls_.clear();
  // The frame test holds back a call scheduled earlier in this same frame, even one with zero
  // delay.
  for (auto& c : calls_)
    if (!c->cancelled && c->frame < frame && t >= c->due - kTimeEpsilon) dueCalls_.push_back(c.get());
  std::sort(dueCalls_.begin(), dueCalls_.end(),
            [](const DelayedCall* a, const DelayedCall* b) { return a->due != b->due ? a->due < b->due : a->id < b->id; });
  // Calls scheduled by these calls land in calls_ but not in dueCalls_: they wait a frame.
  for (DelayedCall* c : dueCalls_) {
    if (c->cancelled) continue;
    if (c->rate > 0) {
      // Counts from the previous due time, not from now, so late frames cause no drift: due 1.0 at
      // rate 0.5 gives 1.5 even when run at 1.2. After a long frame it catches up by one call per
      // frame.
      c->due += c->rate;
      c->frame = frame;
    } else {
      // Set before the call runs, so inside fn a one-shot no longer counts as pending and may
      // schedule itself again.
      c->cancelled = true;
    }
    c->fn();
  }
  dueCalls_.clear();
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const std::unique_ptr<DelayedCall>& c) { return c->cancelled; }),
               calls_.end());
}

}  // namespace engine
