#pragma once
// The input model: touches, a primary pointer and desktop keys. Backends (a scripted player,
// SDL) queue raw events; BeginFrame turns them into this frame's touch records and key edges.
// Positions are screen pixels, origin bottom-left, y up.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class TouchType { Direct, Indirect, Stylus };

// One finger as the platform describes it.
struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 rawPosition{0, 0};
  Vector2 deltaPosition{0, 0};
  float deltaTime = 0;  // seconds since this finger's previous record
  int tapCount = 0;
  TouchPhase phase = TouchPhase::Began;
  TouchType type = TouchType::Direct;
  float pressure = 1;
  float maximumPossiblePressure = 1;
  float radius = 0;
  float radiusVariance = 0;
  float altitudeAngle = 0;
  float azimuthAngle = 0;
};

enum class Key : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Space, Return, Escape, Tab, Backspace, LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl,
  Count
};

// "T", "1", "F3", "Space", "Escape", ...; Key::None for an unknown name.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

// One raw event as a backend queued it. Everything the platform tells the world between two
// frames is one of these, so a recorder that keeps them (with the frame times) can feed a
// later run exactly the same input.
struct InputEvent {
  enum class Kind : uint8_t { FingerDown, FingerMove, FingerUp, FingerCancel, KeyDown, KeyUp, Hover, Resume };
  Kind kind = Kind::FingerDown;
  int finger = 0;          // finger events
  Vector2 position{0, 0};  // down, move, up, hover
  Key key = Key::None;     // key events
};

// Sees each frame's newly queued events at the moment the frame samples them, before any of
// them is applied. The span lives only for the call.
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void OnInputSampled(std::span<const InputEvent> events) = 0;
};

class InputState {
 public:
  InputState();

  // --- backend side: queue raw events between frames ---
  void QueueFingerDown(int fingerId, Vector2 pos);
  void QueueFingerMove(int fingerId, Vector2 pos);
  void QueueFingerUp(int fingerId, Vector2 pos);
  void QueueFingerCancel(int fingerId);
  void QueueCancelAllFingers();
  void QueueKeyDown(Key key);
  void QueueKeyUp(Key key);
  // Where a hovering mouse points (no button held).
  void SetPointerPosition(Vector2 pos) { queue_.push_back({InputEvent::Kind::Hover, 0, pos, Key::None}); }
  // The application came back to the foreground; the world runs OnApplicationResume when the
  // next frame samples input.
  void QueueApplicationResume() { queue_.push_back({InputEvent::Kind::Resume, 0, {0, 0}, Key::None}); }
  bool FingerIsDown(int fingerId) const;
  // At most one; it is told of every frame's events until replaced (null: none).
  void SetObserver(InputObserver* observer) { observer_ = observer; }

  // Builds this frame's records; now is real time in seconds.
  void BeginFrame(double now);

  // --- game side ---
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetKey(Key k) const { return keys_[Index(k)].held; }
  bool GetKeyDown(Key k) const { return keys_[Index(k)].down; }
  bool GetKeyUp(Key k) const { return keys_[Index(k)].up; }
  // The primary pointer: finger 0 when it is down, else the last known pointer position.
  Vector2 pointerPosition() const { return pointerPosition_; }
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerPressed() const { return pointerPressed_; }    // went down this frame
  bool pointerReleased() const { return pointerReleased_; }  // went up this frame
  bool applicationResumed() const { return resumed_; }       // a resume arrived for this frame

 private:
  using Event = InputEvent;
  using EventKind = InputEvent::Kind;
  struct Finger {
    int id = 0;
    Vector2 position{0, 0};
    double lastTime = 0;
    TouchPhase phase = TouchPhase::Began;
    uint64_t arrival = 0;
  };
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  Finger* FindFinger(int id);

  std::vector<Event> queue_, carry_;
  // BeginFrame's working lists, kept for their storage.
  struct Seen {
    int id;
    bool changed;  // began, ended or cancelled this frame
  };
  std::vector<Event> frameEvents_;
  std::vector<Seen> seen_;
  std::vector<Vector2> previous_;
  std::vector<Key> keyChanged_;
  std::vector<Finger> fingers_;  // in order of arrival
  std::vector<Touch> touches_;
  std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
  uint64_t arrivals_ = 0;
  Vector2 pointerPosition_{0, 0};
  Vector2 hoverPosition_{0, 0};
  bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
  bool resumed_ = false;
  InputObserver* observer_ = nullptr;
};

// Static view of the current world's input.
class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);
  static bool GetKeyUp(Key k);
  static Vector3 mousePosition();
  // Button 0 is the primary pointer.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
};

}  // namespace engine
