#pragma once
// Scripted input: plays an input script (JSON Lines, see docs/input-script.md) into the
// world's input, for headless runs and tests. Each line is one action at "t" seconds of the
// world's unscaled time since start (time scale does not move a script). A recording (made by
// InputRecorder) is a script that also carries the frame times and the start of the run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine {

struct ScriptAction {
  // KeyDown, KeyUp, Hover and Resume are single raw events, as a recording writes them.
  enum class Kind { Touch, Swipe, Tap, Key, Click, KeyDown, KeyUp, Hover, Resume };
  enum class TouchEvent { Began, Moved, Ended, Cancelled };
  Kind kind = Kind::Tap;
  double t = 0;  // unscaled seconds since the world started
  int line = 0;  // 1-based line in the script
  int frame = 0;  // in a recording: the frame it plays on (the "dt" lines above it)
  TouchEvent touch = TouchEvent::Began;
  int finger = 0;
  Vector2 position{0, 0};  // touch, tap, hover; swipe start
  Vector2 to{0, 0};        // swipe end
  float duration = 0;      // swipe, seconds
  Key key = Key::None;
  float hold = 0;  // key, seconds held
  std::string object;  // click: object name of the widget
};

struct ScriptError {
  int line = 0;  // 1-based; 0 when the file itself could not be read
  std::string message;
  std::string text() const { return line > 0 ? "line " + std::to_string(line) + ": " + message : message; }
};

// Far more than any scripted run needs (100,000 actions are about 4 MB).
constexpr size_t kMaxScriptBytes = size_t{64} << 20;

// How the recorded run started, so that a replay starts the same way.
struct ScriptRecording {
  uint64_t seed = 1;
  int screenWidth = 1080, screenHeight = 1920;
  std::vector<std::pair<std::string, int>> prefs;  // the integer preferences at the start
  std::string version;                             // of the program that recorded it; informative
};

struct InputScript {
  // Ordered by t, then by line; in a recording, by frame, then by line.
  std::vector<ScriptAction> actions;
  // Real seconds of each frame, in order ("dt" lines). A script that has them is a recording:
  // its actions play on their frames, not at their times, so that no two frames can merge
  // (a frame of no length has the time of the one before).
  std::vector<double> frameTimes;
  bool byFrame() const { return !frameTimes.empty(); }
  std::optional<ScriptRecording> recording;

  // Validates every line before anything plays; the first bad line is reported.
  static std::optional<InputScript> Parse(std::string_view text, ScriptError* error = nullptr);
  // Reads only a regular file of at most kMaxScriptBytes (a FIFO or a device is an error).
  static std::optional<InputScript> Load(const std::string& path, ScriptError* error = nullptr);
};

class ScriptedInput : public WorldSystem {
 public:
  explicit ScriptedInput(World& world) : world_(world) {}
  // Before any other system samples input.
  int order() const override { return system_order::kScriptedInput; }

  // Replaces what is playing; times stay measured from the world's start, a recording's
  // frames from the next frame on.
  void Play(InputScript script);
  // Every action has started and every touch, swipe and key it began has ended.
  bool finished() const { return next_ >= script_.actions.size() && active_.empty(); }

  void OnInputSample() override;

 private:
  struct Active {
    ScriptAction action;  // a copy: a click becomes a tap at the widget's centre
    double started;
  };
  void Begin(const ScriptAction& a, double now);
  bool Continue(const Active& a, double now);  // false once it is over

  World& world_;
  InputScript script_;
  int startFrame_ = 0;  // the world's frame count when Play was called
  size_t next_ = 0;
  std::vector<Active> active_;
};

}  // namespace engine
