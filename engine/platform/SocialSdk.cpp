/*
 * Forwards social events to the SdkEventSink of the current world, which is looked up again on
 * each call. No state is kept here: the initialised flag lives in the sink, so it goes with the
 * world. Without a current world the calls do nothing.
 */
#include "engine/platform/SocialSdk.h"

#include "engine/platform/AnalyticsSdk.h"

namespace engine {

namespace {

SdkEventSink* CurrentSink() {
  World* w = World::Current();
  return w ? &w->System<SdkEventSink>() : nullptr;
}

}  // namespace

bool SocialSdk::IsInitialized() {
  SdkEventSink* s = CurrentSink();
  return s && s->socialInitialized;
}

void SocialSdk::Init(std::function<void()> onInitComplete) {
  SdkEventSink* s = CurrentSink();
  if (!s) return;
  // Set before the callback runs, so code inside it already finds IsInitialized() true; without a
  // world the callback is not called.
  s->socialInitialized = true;
  s->Report("social", Json{{"type", "init"}});
  if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() {
  if (SdkEventSink* s = CurrentSink()) s->Report("social", Json{{"type", "activate"}});
}

void SocialSdk::LogAppEvent(std::string_view logEvent, std::optional<float> valueToSum,
                            const std::optional<Parameters>& parameters) {
  SdkEventSink* s = CurrentSink();
  if (!s) return;
  Json fields{{"type", "event"}, {"name", std::string(logEvent)}};
  if (valueToSum) fields["value"] = *valueToSum;
  Json params = Json::object();
  if (parameters)
    for (const auto& [name, value] : *parameters) params[name] = value;
  fields["params"] = std::move(params);
  s->Report("social", fields);
}

}  // namespace engine
