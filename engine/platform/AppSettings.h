#pragma once
// How the process was started, for the layers that need to know (analytics, rendering).
// The `deflect` command fills one and sets it as a world service:
//   if (auto* s = world.GetService<AppSettings>()) ...
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

struct AppSettings {
  bool headless = false;
  int frames = -1;               // frames to run; -1 until the window closes
  double frameTime = 1.0 / 60;   // headless frame time, seconds
  uint64_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::string demo;              // demo scene name; empty for the game scene
  std::string inputPath;         // input script, or empty
  std::string tracePath;         // trace file, or empty
  std::string prefsPath;         // preferences file in use, or empty when in memory
  std::string eventsPath;        // where the analytics layer writes its events, or empty
  std::string screenshotPath;    // PNG of the last frame, or empty
  bool stats = false;
  bool mute = false;             // no sound this run, whatever the player's setting
  bool noPost = false;           // no post effects on the camera this run (bloom, fog)
  std::string soundCapturePath;  // the mix goes to this WAV file instead of the sound card, or empty
  std::vector<std::string> dataDirectories;  // searched in order

  // Fields added to the final {"kind":"end"} trace event, by owner name so that a reloaded
  // scene replaces its own entry instead of adding a second one. Each adds keys to the
  // object it is given; it runs after the last frame, so it must not hold raw pointers to
  // scene objects (use Ref<T> or look them up).
  std::map<std::string, std::function<void(Json& fields)>> endFields;

  Json EndFields() const {
    Json f = Json::object();
    for (const auto& [name, fill] : endFields)
      if (fill) fill(f);
    return f;
  }
};

}  // namespace engine
