#pragma once
// The screens between fights: Play on the home screen, NEXT LEVEL after a win, RETRY after a
// defeat, each clicked (a tap at the button) once the screen has been seen for the reaction
// time, and again a second later should a click not have taken.
struct BotContext;
class Perception;

class ScreenPlanner {
 public:
  // Counts the wins and defeats it sees; pressNext false leaves the end screen up (the run is over).
  // True when it used the finger this frame.
  bool Plan(const Perception& seen, BotContext& ctx, bool pressNext);
  int wins = 0, fails = 0;
  // A screen is up: no fight to plan.
  bool onScreen = false;

 private:
  double lastClick_ = -1;
  bool sawEnd_ = false, sawFail_ = false;
};
