/*
 * Answers time queries from the current world's clock, looked up anew on each call. With no
 * current world the getters fall back to fixed values and SetTimeScale does nothing.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

static const Clock* CurrentClock() {
  World* w = World::Current();
  return w ? &w->clock() : nullptr;
}

float Time::deltaTime() {
  const Clock* c = CurrentClock();
  if (!c) return 0;
  // Inside a physics step this is the step's length, so code that multiplies rates by it works in
  // both phases.
  return c->inPhysicsStep ? c->fixedDeltaTime : c->deltaTime;
}
float Time::unscaledDeltaTime() {
  const Clock* c = CurrentClock();
  return c ? c->unscaledDeltaTime : 0;
}
float Time::time() {
  const Clock* c = CurrentClock();
  // The clock adds up in double; precision is cut to float only on return.
  return c ? static_cast<float>(c->inPhysicsStep ? c->fixedTime : c->time) : 0;
}
float Time::unscaledTime() {
  const Clock* c = CurrentClock();
  return c ? static_cast<float>(c->unscaledTime) : 0;
}
float Time::fixedDeltaTime() {
  const Clock* c = CurrentClock();
  return c ? c->fixedDeltaTime : 0.02f;
}
float Time::timeScale() {
  const Clock* c = CurrentClock();
  return c ? c->timeScale : 1;
}
void Time::SetTimeScale(float scale) {
  World* w = World::Current();
  if (!w) return;
  if (!(scale >= 0)) scale = 0;  // also catches NaN
  w->clock().timeScale = scale;
  if (w->trace().enabled()) w->trace().Emit("timescale", Json{{"value", scale}});
}
int Time::frameCount() {
  const Clock* c = CurrentClock();
  return c ? c->frameCount : 0;
}

}  // namespace engine
