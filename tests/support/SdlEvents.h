#pragma once
// Synthetic SDL events, as a window delivers them, for tests of the SDL input and of runs
// driven through it. Coordinates are window points (origin top-left, y down); finger
// positions are fractions of the window.
#include <SDL2/SDL.h>

namespace engine::test {

inline SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
inline SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
inline SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
inline SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}
inline SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}
inline SDL_Event FocusLost() { return Window(SDL_WINDOWEVENT_FOCUS_LOST); }
inline SDL_Event App(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

}  // namespace engine::test
