#pragma once
// Walkers (the basic and the boss enemy): they carry no bullets to turn back, so the saber cuts
// them with a fast stroke of the finger across the body on screen once they are within the
// saber's reach; the stroke runs sideways through the middle of the nearest one.
struct BotContext;
class Perception;

class WalkerPlanner {
 public:
  // True when it used the finger this frame.
  bool Plan(const Perception& seen, BotContext& ctx);

 private:
  double struck_ = -1;
  bool rightward_ = true;
};
