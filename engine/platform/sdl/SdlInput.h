#pragma once
// Turns SDL events into the engine's input events. Pure apart from the InputState it queues
// into, so tests feed it synthetic SDL events.
//   left mouse button   finger 0 (began / moved / ended; stationary when it does not move)
//   right mouse button  holds finger 1 down where it was pressed, to try two-finger input
//   touch fingers       the lowest free finger id, in order of arrival
//   keys                engine::Key; unknown keys are ignored
//   focus lost          cancels every touch in progress and releases held keys
//   focus back          (or the foreground again on a phone) after it was lost: the application
//                       resumes, queued as an input event so that a recording keeps it
#include <SDL2/SDL.h>

#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"

namespace engine {

// Where the logical screen sits in the window (aspect kept, bars around it).
struct ScreenMapping {
  int windowWidth = 540, windowHeight = 960;    // window coordinates (SDL mouse units)
  int screenWidth = 1080, screenHeight = 1920;  // logical screen pixels
  // Window point (origin top-left, y down) to logical screen pixels (origin bottom-left).
  Vector2 ToScreen(float windowX, float windowY) const;
};

Key KeyFromSdl(SDL_Keycode key);

class SdlInput {
 public:
  // Returns true when the event was an input event it used.
  bool Handle(const SDL_Event& e, InputState& input, const ScreenMapping& map);
  bool mouseDown() const { return mouseDown_; }
  bool secondFingerDown() const { return rightDown_; }

 private:
  int FreeFingerId() const;
  bool ComeBack(InputState& input);  // the resume, once after being away
  bool mouseDown_ = false, rightDown_ = false, away_ = false;
  std::unordered_map<SDL_FingerID, int> touchFingers_;
  std::vector<Key> heldKeys_;
};

}  // namespace engine
