/*
 * Turns queued raw events into one fixed picture of input per frame. The Queue methods only
 * append; BeginFrame applies held-over events and then new ones to the finger and key tables, and
 * rebuilds the touch list and primary pointer from them. An event for a finger or key that has
 * already changed in the frame waits in carry_ for the next. The static Input functions forward to
 * the current world's InputState and return defaults when there is no world.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/World.h"

namespace engine {

namespace {
// Indexed by the Key value, so the order must match the enum; a name left out would shift the
// later ones and leave an empty name at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "F1", "F2", "F3", "F4",
    "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Space", "Return", "Escape", "Tab", "Backspace", "Left",
    "Right", "Up", "Down", "LeftShift", "RightShift", "LeftControl", "RightControl"};
}

Key KeyFromName(std::string_view name) {
  for (size_t i = 1; i < kKeyNames.size(); ++i) {
    std::string_view k = kKeyNames[i];
    // Sizes are compared first because this form of std::equal reads as many characters from name
    // as k has.
    if (k.size() == name.size() &&
        std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return static_cast<Key>(i);
  }
  return Key::None;
}

std::string_view KeyName(Key key) { return kKeyNames[static_cast<size_t>(key)]; }

// Room for a hand's fingers and a busy frame's events, so that the first touch of a run
// allocates nothing either.
InputState::InputState() {
  constexpr size_t kFingers = 10, kEvents = 64;
  for (auto* events : {&queue_, &carry_, &frameEvents_}) events->reserve(kEvents);
  seen_.reserve(kEvents);
  previous_.reserve(kFingers);
  fingers_.reserve(kFingers);
  touches_.reserve(kFingers);
  keyChanged_.reserve(kEvents);
}

void InputState::QueueFingerDown(int id, Vector2 pos) { queue_.push_back({EventKind::FingerDown, id, pos, Key::None}); }
void InputState::QueueFingerMove(int id, Vector2 pos) { queue_.push_back({EventKind::FingerMove, id, pos, Key::None}); }
void InputState::QueueFingerUp(int id, Vector2 pos) { queue_.push_back({EventKind::FingerUp, id, pos, Key::None}); }
void InputState::QueueFingerCancel(int id) { queue_.push_back({EventKind::FingerCancel, id, {}, Key::None}); }
void InputState::QueueCancelAllFingers() {
  // Fingers already ended or cancelled stay in the list until the next BeginFrame and need no
  // second cancel.
  for (const Finger& f : fingers_)
    if (f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled) QueueFingerCancel(f.id);
}
void InputState::QueueKeyDown(Key k) {
  if (k != Key::None) queue_.push_back({EventKind::KeyDown, 0, {}, k});
}
void InputState::QueueKeyUp(Key k) {
  if (k != Key::None) queue_.push_back({EventKind::KeyUp, 0, {}, k});
}

InputState::Finger* InputState::FindFinger(int id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

bool InputState::FingerIsDown(int id) const {
  for (const Finger& f : fingers_)
    if (f.id == id) return f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled;
  return false;
}

void InputState::BeginFrame(double now) {
  for (KeyState& k : keys_) k.down = k.up = false;
  // Ended and cancelled fingers were kept for one frame so that their last touch record could be
  // read. They must go before previous is filled below, since previous[i] belongs to fingers_[i].
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; }),
                 fingers_.end());

  // Gets queue_ alone: events in carry_ were already shown in the frame that first sampled them.
  if (observer_) observer_->OnInputSampled(queue_);
  resumed_ = false;

  // Each finger and key changes phase at most once a frame; later events wait for the next.
  // The lists are members, cleared each frame, so sampling allocates nothing once warm.
  std::vector<Event>& events = frameEvents_;
  events.clear();
  // Held-over events go ahead of the new ones, which keeps the events of a finger or key in order.
  // The swap also leaves carry_ empty to take this frame's deferrals.
  events.swap(carry_);
  events.insert(events.end(), queue_.begin(), queue_.end());
  queue_.clear();
  std::vector<Seen>& seen = seen_;
  seen.clear();
  std::vector<Vector2>& previous = previous_;
  previous.clear();
  for (const Finger& f : fingers_) previous.push_back(f.position);
  std::vector<Key>& keyChanged = keyChanged_;
  keyChanged.clear();
  auto changedThisFrame = [&](int id) {
    for (const Seen& s : seen)
      if (s.id == id) return s.changed;
    return false;
  };
  auto markChanged = [&](int id) { seen.push_back({id, true}); };
  auto fingerBlocked = [&](int id) { return changedThisFrame(id); };

  for (const Event& e : events) {
    if (e.kind == EventKind::Hover) {
      hoverPosition_ = e.position;
      continue;
    }
    if (e.kind == EventKind::Resume) {
      resumed_ = true;
      continue;
    }
    if (e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp) {
      // A down, up and down of one key queued together play out over three frames, so that each
      // edge can be seen.
      if (std::find(keyChanged.begin(), keyChanged.end(), e.key) != keyChanged.end()) {
        carry_.push_back(e);
        continue;
      }
      KeyState& k = keys_[Index(e.key)];
      // A down for a held key or an up for a released one makes no edge and is dropped.
      if (e.kind == EventKind::KeyDown && !k.held) {
        k.held = k.down = true;
        keyChanged.push_back(e.key);
      } else if (e.kind == EventKind::KeyUp && k.held) {
        k.held = false;
        k.up = true;
        keyChanged.push_back(e.key);
      }
      continue;
    }
    // With a down, move and up queued together, this frame shows Began at the down position; the
    // move and the up both wait, and the next frame shows Ended.
    if (fingerBlocked(e.finger)) {
      carry_.push_back(e);
      continue;
    }
    Finger* f = FindFinger(e.finger);
    switch (e.kind) {
      case EventKind::FingerDown:
        if (f) {
          f->position = e.position;  // already down: a move
        } else {
          Finger nf;
          nf.id = e.finger;
          nf.position = e.position;
          nf.lastTime = now;
          nf.phase = TouchPhase::Began;
          nf.arrival = ++arrivals_;
          fingers_.push_back(nf);
          previous.push_back(e.position);
          markChanged(e.finger);
        }
        break;
      case EventKind::FingerMove:
        if (f) f->position = e.position;
        break;
      case EventKind::FingerUp:
        if (f) {
          f->position = e.position;
          f->phase = TouchPhase::Ended;
          markChanged(e.finger);
        }
        break;
      case EventKind::FingerCancel:
        if (f) {
          f->phase = TouchPhase::Canceled;
          markChanged(e.finger);
        }
        break;
      default: break;
    }
  }

  touches_.clear();
  pointerPressed_ = pointerReleased_ = false;
  bool sawPrimary = false;
  for (size_t i = 0; i < fingers_.size(); ++i) {
    Finger& f = fingers_[i];
    Vector2 prev = previous[i];
    // Compares with the position at the start of the frame, not event by event: a finger that goes
    // from x 10 to 30 and back to 10 within a frame is Stationary.
    if (!changedThisFrame(f.id)) f.phase = (f.position != prev) ? TouchPhase::Moved : TouchPhase::Stationary;
    Touch t;
    t.fingerId = f.id;
    t.position = t.rawPosition = f.position;
    t.deltaPosition = f.phase == TouchPhase::Began ? Vector2(0) : f.position - prev;
    t.deltaTime = static_cast<float>(now - f.lastTime);
    t.tapCount = 1;
    t.phase = f.phase;
    f.lastTime = now;
    touches_.push_back(t);
    // Finger 0 drives the pointer. A cancel counts as a release too, and the released flag lasts
    // one frame because the next BeginFrame drops the finger.
    if (f.id == 0) {
      sawPrimary = true;
      pointerPosition_ = f.position;
      pointerHeld_ = f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled;
      pointerPressed_ = f.phase == TouchPhase::Began;
      pointerReleased_ = !pointerHeld_;
    }
  }
  if (!sawPrimary) {
    pointerHeld_ = false;
    pointerPosition_ = hoverPosition_;
  } else {
    // Leaves the pointer where finger 0 was last seen after it lifts, until a new hover event
    // moves it.
    hoverPosition_ = pointerPosition_;
  }
}

static InputState* CurrentInput() {
  World* w = World::Current();
  return w ? &w->input() : nullptr;
}

int Input::touchCount() {
  auto* i = CurrentInput();
  return i ? i->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
  auto* i = CurrentInput();
  // Out of range gives a default Touch, whose phase is Began, so callers must go by touchCount;
  // InputState::GetTouch would throw instead.
  if (!i || index < 0 || index >= i->touchCount()) return {};
  return i->GetTouch(index);
}
bool Input::GetKey(Key k) {
  auto* i = CurrentInput();
  return i && i->GetKey(k);
}
bool Input::GetKeyDown(Key k) {
  auto* i = CurrentInput();
  return i && i->GetKeyDown(k);
}
bool Input::GetKeyUp(Key k) {
  auto* i = CurrentInput();
  return i && i->GetKeyUp(k);
}
Vector3 Input::mousePosition() {
  auto* i = CurrentInput();
  if (!i) return {};
  Vector2 p = i->pointerPosition();
  return {p.x, p.y, 0};
}
bool Input::GetMouseButton(int b) {
  auto* i = CurrentInput();
  return i && b == 0 && i->pointerHeld();
}
bool Input::GetMouseButtonDown(int b) {
  auto* i = CurrentInput();
  return i && b == 0 && i->pointerPressed();
}
bool Input::GetMouseButtonUp(int b) {
  auto* i = CurrentInput();
  return i && b == 0 && i->pointerReleased();
}

}  // namespace engine
