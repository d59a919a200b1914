#pragma once
// The bot's one finger (finger 0), moved like a human's: never faster than its speed, down or
// in the air, and changing between touching and lifted at most once a frame. Planners say where
// it should be; Step queues the touch events that get it there into the world's input, as the
// platform layer queues a real finger's, so the game hears nothing else.
#include <array>
#include <cstddef>

#include "engine/math/Vector.h"

namespace engine {
class InputState;
}

class Finger {
 public:
  // Screen pixels per second at most.
  void SetSpeed(float pixelsPerSecond) { speed_ = pixelsPerSecond; }
  float speed() const { return speed_; }

  // Touching, drawn toward point (the blade follows); a gesture in progress finishes first.
  void Hold(engine::Vector2 point);
  // Lifted, drifting toward point.
  void Hover(engine::Vector2 point);
  // Lift where it is and touch down again at point: the blade stays where it was.
  void Regrip(engine::Vector2 point);
  // Lift, travel in the air to from, touch down, draw to to, lift: a swipe of the whole path.
  void Stroke(engine::Vector2 from, engine::Vector2 to);
  // Lift, travel to at, touch down and lift on the next frame.
  void Tap(engine::Vector2 at);
  // A stroke or tap is still being played.
  bool Busy() const { return next_ < count_; }
  // Drops a gesture in progress (the finger lifts where it is).
  void Cancel();

  // Advances dt real seconds and queues this frame's events.
  void Step(float dt, engine::InputState& input);

  engine::Vector2 position() const { return position_; }
  bool down() const { return down_; }

 private:
  struct Waypoint {
    engine::Vector2 point;
    bool down;  // touching while it travels there (and from then on)
  };
  void Program(std::initializer_list<Waypoint> steps);

  float speed_ = 9600;
  engine::Vector2 position_{540, 600};
  bool down_ = false;
  Waypoint rest_{{540, 600}, false};  // where it goes when no gesture plays
  std::array<Waypoint, 6> steps_{};
  size_t count_ = 0, next_ = 0;
};
