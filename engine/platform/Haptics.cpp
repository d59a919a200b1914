#include "engine/platform/Haptics.h"

#include "engine/core/World.h"

namespace engine {

namespace {
void TraceVibrate(const Json& fields) {
  if (World* w = World::Current()) w->trace().Emit("vibrate", fields);
}

// Made with the program, not at the first buzz: a lazy static registers its destructor then,
// which allocates in the middle of a fight.
Haptics traceOnly;
}  // namespace

Haptics& Haptics::Current() {
  if (World* w = World::Current())
    if (Haptics* h = w->GetService<Haptics>()) return *h;
  return traceOnly;
}

void Haptics::Vibrate(int64_t ms) {
  if (ms < 0) ms = 0;
  // The fields are built only for a trace that is written: a buzz at every deflection.
  if (World* w = World::Current(); w && w->trace().enabled()) TraceVibrate(Json{{"ms", ms}});
  if (device_ && ms > 0) device_->Rumble(ms);
}

void Haptics::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  if (repeat >= static_cast<int>(pattern.size())) {
    Debug::LogWarningOnce("haptics.repeat", "haptics", "vibration pattern repeat index past its end; playing once");
    repeat = -1;
  }
  int64_t on = 0;
  for (size_t i = 1; i < pattern.size(); i += 2) on += pattern[i] > 0 ? pattern[i] : 0;
  Json fields{{"ms", on}, {"pattern", pattern}};
  if (repeat >= 0) fields["repeat"] = repeat;
  TraceVibrate(fields);
  if (device_ && on > 0) device_->Play(pattern, repeat < -1 ? -1 : repeat);
}

void Haptics::Cancel() {
  TraceVibrate(Json{{"ms", 0}, {"cancel", true}});
  if (device_) device_->Stop();
}

}  // namespace engine
