#pragma once
// Runners: once a runner stands and demands its finisher (a sideways swipe, right when it
// stands right of the lane's middle), and the bot has seen it standing for its reaction time,
// a flick that way. Asked again only if the demand still stands a while later.
struct BotContext;
class Perception;

class FinisherPlanner {
 public:
  // True when it used the finger this frame.
  bool Plan(const Perception& seen, BotContext& ctx);

 private:
  double answered_ = -1;  // when the last flick was made
};
