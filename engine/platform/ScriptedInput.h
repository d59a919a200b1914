#pragma once
// Scripted input: plays an input script (JSON Lines, see docs/input-script.md) into the
// world's input, for headless runs and tests. Each line is one action at "t" seconds of the
// world's unscaled time since start (time scale does not move a script).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/math/Vector.h"

namespace engine {

struct ScriptAction {
  enum class Kind { Touch, Swipe, Tap, Key, Click };
  enum class TouchEvent { Began, Moved, Ended, Cancelled };
  Kind kind = Kind::Tap;
  double t = 0;  // unscaled seconds since the world started
  int line = 0;  // 1-based line in the script
  TouchEvent touch = TouchEvent::Began;
  int finger = 0;
  Vector2 position{0, 0};  // touch, tap; swipe start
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

struct InputScript {
  std::vector<ScriptAction> actions;  // ordered by t, then by line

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

  // Replaces what is playing; times stay measured from the world's start.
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
  size_t next_ = 0;
  std::vector<Active> active_;
};

}  // namespace engine
