#pragma once
// The saber throw: THROW clicked once the gauge is full and lit, and enough enemies are on the
// field to make it count (or the gauge has waited long enough for more).
struct BotContext;
class Perception;

class ThrowPlanner {
 public:
  // True when it used the finger this frame.
  bool Plan(const Perception& seen, BotContext& ctx);

 private:
  double clicked_ = -1;
};
