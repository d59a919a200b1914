#pragma once
// The force hand, for runners still charging: FORCE on, a touch that ends in a swipe up (the
// hand seizes everything within its reach and hurls it away), FORCE off. Only when no bullet
// is about to cross, since the saber is put away meanwhile. The force tutorial that the first
// use wakes is dismissed with a tap, as it asks.
struct BotContext;
class Perception;

class ForcePlanner {
 public:
  // True when it used the finger this frame.
  bool Plan(const Perception& seen, BotContext& ctx);

 private:
  enum class Step { Idle, TurningOn, Seizing, TurningOff };
  bool Worthwhile(const Perception& seen) const;
  Step step_ = Step::Idle;
  double stepSince_ = 0;
  double tutorialTapped_ = -1;
};
