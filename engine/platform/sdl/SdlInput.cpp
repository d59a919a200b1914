/*
 * Translates SDL events into finger, pointer, key and resume events on an InputState. Handle
 * remembers which buttons, touches and keys are down and uses that to drop repeated presses and
 * releases that have no press. Mouse and touch points go through ScreenMapping first, so the
 * mapping passed in must match the window's present size. Losing focus ends everything held, and
 * the first return after it queues one resume.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <algorithm>

namespace engine {

Vector2 ScreenMapping::ToScreen(float wx, float wy) const {
  float sw = static_cast<float>(screenWidth), sh = static_cast<float>(screenHeight);
  // The smaller ratio lets the whole screen fit. A 1080 x 960 window on a 1080 x 1920 screen gives
  // min(1, 0.5) = 0.5, so ox = (1080 - 540) / 2 = 270 and oy = 0.
  float scale = std::min(static_cast<float>(windowWidth) / sw, static_cast<float>(windowHeight) / sh);
  // A window without width or height would otherwise cause a division by zero below.
  if (scale <= 0) return {0, 0};
  float ox = (static_cast<float>(windowWidth) - sw * scale) * 0.5f;
  float oy = (static_cast<float>(windowHeight) - sh * scale) * 0.5f;
  // Not clamped: a point in the bars lands outside the screen, such as x = (0 - 270) / 0.5 = -540
  // in a 1080 x 960 window.
  return {(wx - ox) / scale, sh - (wy - oy) / scale};
}

Key KeyFromSdl(SDL_Keycode k) {
  // Ranges map by offset, so Key must keep its letters, digits and function keys contiguous and in
  // SDL's order.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    default: return Key::None;
  }
}

int SdlInput::FreeFingerId() const {
  for (int id = 0;; ++id) {
    // Ids 0 and 1 are taken only while their mouse button is down. With the left button held and
    // one touch on 1, the next touch gets 2.
    bool used = (id == 0 && mouseDown_) || (id == 1 && rightDown_);
    for (const auto& [sdl, f] : touchFingers_) used = used || f == id;
    if (!used) return id;
  }
}

bool SdlInput::ComeBack(InputState& input) {
  // A return may be announced by both the foreground and the focus event; only the first one after
  // an absence queues a resume.
  if (!away_) return false;
  away_ = false;
  input.QueueApplicationResume();
  return true;
}

bool SdlInput::Handle(const SDL_Event& e, InputState& input, const ScreenMapping& map) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;  // touches come as finger events
      Vector2 p = map.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Only a change of state counts, so a release that arrives after focus loss has cancelled
      // the finger is ignored.
      if (e.button.button == SDL_BUTTON_LEFT && down != mouseDown_) {
        mouseDown_ = down;
        if (down)
          input.QueueFingerDown(0, p);
        else
          input.QueueFingerUp(0, p);
        return true;
      }
      if (e.button.button == SDL_BUTTON_RIGHT && down != rightDown_) {
        rightDown_ = down;
        if (down)
          input.QueueFingerDown(1, p);
        else
          input.QueueFingerUp(1, p);
        return true;
      }
      return false;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      Vector2 p = map.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      if (mouseDown_)
        input.QueueFingerMove(0, p);
      else
        input.SetPointerPosition(p);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives touch positions as fractions of the window, from 0 to 1, while ToScreen expects
      // window units.
      Vector2 p = map.ToScreen(e.tfinger.x * static_cast<float>(map.windowWidth),
                               e.tfinger.y * static_cast<float>(map.windowHeight));
      auto it = touchFingers_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (it != touchFingers_.end()) return false;
        int id = FreeFingerId();
        touchFingers_.emplace(e.tfinger.fingerId, id);
        input.QueueFingerDown(id, p);
        return true;
      }
      // After a focus loss has cleared the map, a finger still on the glass stays ignored until it
      // is pressed again.
      if (it == touchFingers_.end()) return false;
      if (e.type == SDL_FINGERMOTION) {
        input.QueueFingerMove(it->second, p);
      } else {
        input.QueueFingerUp(it->second, p);
        touchFingers_.erase(it);
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key k = KeyFromSdl(e.key.keysym.sym);
      if (k == Key::None) return false;
      bool held = std::find(heldKeys_.begin(), heldKeys_.end(), k) != heldKeys_.end();
      if (e.type == SDL_KEYDOWN) {
        if (e.key.repeat || held) return true;
        heldKeys_.push_back(k);
        input.QueueKeyDown(k);
      } else if (held) {
        std::erase(heldKeys_, k);
        input.QueueKeyUp(k);
      }
      return true;
    }
    case SDL_APP_WILLENTERBACKGROUND:
      away_ = true;
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      return ComeBack(input);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return ComeBack(input);
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      away_ = true;
      if (mouseDown_ || rightDown_ || !touchFingers_.empty()) input.QueueCancelAllFingers();
      mouseDown_ = rightDown_ = false;
      touchFingers_.clear();
      // Releases are queued here because a later SDL_KEYUP finds the key no longer held and queues
      // nothing.
      for (Key k : heldKeys_) input.QueueKeyUp(k);
      heldKeys_.clear();
      return true;
    default:
      return false;
  }
}

}  // namespace engine
