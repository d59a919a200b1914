/*
 * The World-facing half of a component: routines and delayed calls are handed straight to the
 * World, which is reached through owner_, so the component must already be attached to an object
 * when they are used.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // While unattached, before OnCreate or during a build, only the flag changes. Otherwise the
  // World is told, with true only if the object is active too.
  if (owner_ && created_ && !owner_->buildPending_) world().SetComponentActive(*this, on && owner_->activeInHierarchy());
}

RoutineHandle Component::StartRoutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle& h) { world().StopRoutine(h); }
void Component::StopAllRoutines() { world().StopRoutinesOf(*this); }

void Component::ScheduleCall(std::function<void()> fn, MethodKey key, float delay, float rate, std::string_view name) {
  world().ScheduleCall(*this, std::move(fn), key, delay, rate, name);
}
void Component::CancelInvoke() { world().CancelCalls(*this, nullptr); }
void Component::CancelCalls(const MethodKey& key) { world().CancelCalls(*this, &key); }
bool Component::IsInvoking() const { return world().HasCalls(*this, nullptr); }
bool Component::HasCalls(const MethodKey& key) const { return world().HasCalls(*this, &key); }

}  // namespace engine
