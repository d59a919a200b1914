#pragma once
// The saber boss: each parry window answered with the swipe it demands (the prompt shows it),
// and in attack mode a swipe the other way from the last slash as soon as the gap after it has
// passed (the slash has played out), no quicker than the settings' pace.
struct BotContext;
class Perception;

class DuelPlanner {
 public:
  // True when it used the finger this frame.
  bool Plan(const Perception& seen, BotContext& ctx);

 private:
  double parried_ = -1;    // the window last answered (its opening time)
  double lastSlash_ = -1;  // when the last attack swipe began
};
