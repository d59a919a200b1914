#include "src/autoplay/Finger.h"

#include <algorithm>

#include "engine/core/Input.h"

using namespace engine;

void Finger::Hold(Vector2 point) { rest_ = {point, true}; }

void Finger::Hover(Vector2 point) { rest_ = {point, false}; }

void Finger::Program(std::initializer_list<Waypoint> steps) {
  count_ = next_ = 0;
  for (const Waypoint& w : steps) steps_[count_++] = w;
}

void Finger::Stroke(Vector2 from, Vector2 to) {
  Program({{position_, false}, {from, false}, {from, true}, {to, true}, {to, false}});
}

void Finger::Regrip(Vector2 point) {
  Program({{position_, false}});
  rest_ = {point, true};
}

void Finger::Tap(Vector2 at) { Program({{position_, false}, {at, false}, {at, true}, {at, false}}); }

void Finger::Cancel() {
  count_ = next_ = 0;
  rest_ = {position_, false};
}

// A frame either touches down or lifts (where the finger is), or travels: the platform sees a
// finger change between touching and lifted at most once a frame.
void Finger::Step(float dt, InputState& input) {
  float budget = speed_ * std::max(dt, 0.0f);
  bool travelled = false;
  while (true) {
    const bool programmed = next_ < count_;
    const Waypoint& goal = programmed ? steps_[next_] : rest_;
    // Put down to hold: through the air to the place first, then touch.
    const bool airFirst = !programmed && goal.down && !down_ && Magnitude(goal.point - position_) > 0.5f;
    if (goal.down != down_ && !airFirst) {
      if (travelled) break;  // the change waits for the next frame
      down_ = goal.down;
      if (down_)
        input.QueueFingerDown(0, position_);
      else
        input.QueueFingerUp(0, position_);
      return;
    }
    const Vector2 to = goal.point - position_;
    const float distance = Magnitude(to);
    if (distance > budget) {
      position_ += to * (budget / distance);
      travelled = budget > 0;
      break;
    }
    travelled = travelled || distance > 0;
    budget -= distance;
    position_ = goal.point;
    if (!programmed && !airFirst) break;
    if (airFirst) continue;
    if (++next_ >= count_) count_ = next_ = 0;
  }
  if (travelled && down_) input.QueueFingerMove(0, position_);
}
