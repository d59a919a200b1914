#include "engine/platform/PlayerPrefs.h"

#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"

namespace engine {

namespace {

// A world without a store set keeps preferences in memory, owned by the world itself so
// that the next world starts empty.
struct MemoryPreferences : WorldSystem {
  explicit MemoryPreferences(World&) {}
  PreferencesStore store;
};

PreferencesStore& CurrentStore() {
  World* w = World::Current();
  if (!w) {
    static PreferencesStore orphan;  // no world at all (tools, static init)
    return orphan;
  }
  if (PreferencesStore* s = w->GetService<PreferencesStore>()) return *s;
  return w->System<MemoryPreferences>().store;
}

void TraceWrite(std::string_view key, const Json& value) {
  World* w = World::Current();
  if (w && w->trace().enabled()) w->trace().Emit("prefs", Json{{"key", std::string(key)}, {"value", value}});
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return CurrentStore().GetInt(key, defaultValue); }

void PlayerPrefs::SetInt(std::string_view key, int value) {
  CurrentStore().SetInt(key, value);
  TraceWrite(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) { return CurrentStore().HasKey(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
  PreferencesStore& s = CurrentStore();
  bool had = s.HasKey(key);
  s.DeleteKey(key);
  if (had) TraceWrite(key, nullptr);
}

void PlayerPrefs::Save() { CurrentStore().Save(); }

}  // namespace engine
