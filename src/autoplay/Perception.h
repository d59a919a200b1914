#pragma once
// What the bot sees, read once a frame through the game's public state the way a player's eyes
// read the screen: the projectiles in flight, the enemies and what they demand, the saber, the
// force hand, the gauge and the screens. Nothing here changes the game.
//
// Reaction: everything carries the real time it was first seen; a planner acts on it only once
// the settings' reaction delay has passed since then (Ready). Pointers are valid for the frame
// they were read in only: the next Look replaces them.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "src/input/InputType.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class Bullet;
class Runner;
class Sword;
class Hand;
class ForceTutorial;
class StrokeCut;

// The first-seen times of things that come and go, by object serial.
class SightingClock {
 public:
  // Notes obj as seen now; returns when it was first seen (now, the first time). A mark that
  // changed much since the last look (a pooled copy fired again) starts the clock again.
  double Seen(uint64_t serial, double now, engine::Vector3 mark = {0, 0, 0});
  // Forgets everything not seen since the last Sweep.
  void Sweep();
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    uint64_t serial;
    double since;
    engine::Vector3 mark;
    bool seen;
  };
  std::vector<Entry> entries_;
};

class Perception {
 public:
  struct Projectile {
    Bullet* bullet;
    engine::Vector3 position, velocity;
    double since;  // real seconds when it was first seen flying at the player
  };
  struct RunnerSeen {
    Runner* runner;
    engine::Vector3 position;
    bool arrived;       // it stopped and demands its finisher
    InputType demand;   // valid once arrived
    double since;       // first seen
    double arrivedAt;   // first seen standing (valid once arrived)
  };

  explicit Perception(double reactionDelay) : reactionDelay_(reactionDelay) {}

  // Reads this frame's world at real time now.
  void Look(engine::World& world, double now);
  // Whatever was first seen at since may be acted on now.
  bool Ready(double since) const { return now_ - since >= reactionDelay_ - 1e-9; }
  double now() const { return now_; }

  // --- the screens ---
  bool homeScreen = false, endScreen = false, failScreen = false;
  bool tutorialShown = false;  // the force tutorial freezes the game until a touch
  double screenSince = 0;      // when the screen on show first showed
  bool throwReady = false;     // THROW is lit and may be pressed
  double throwReadySince = 0;
  bool forceOn = false;        // the force hand is out
  float forceReach = 0;        // units around the hand it seizes in

  // --- the fight ---
  Sword* sword = nullptr;
  Hand* hand = nullptr;
  std::vector<Projectile> projectiles;  // flying, harmful
  std::vector<RunnerSeen> runners;
  struct WalkerSeen {
    const StrokeCut* cut;     // the saber's stroke that takes it down
    engine::Vector3 position;
    float distance;           // from the player
    double since;
  };
  std::vector<WalkerSeen> walkers;
  int enemies = 0;              // alive on the field, of any kind
  bool parryWindow = false;     // the saber waits for the demanded parry
  InputType parryDemand = InputType::TapTap;
  double parryWindowSince = 0;
  bool attackMode = false;
  double attackModeSince = 0;
  bool slashDue = false;        // in attack mode, the gap since the last slash has passed
  InputType lastSlash = InputType::TapTap;
  bool meleeDemand = false;     // a runner's finisher is demanded
  InputType meleeDirection = InputType::TapTap;
  double meleeSince = 0;

 private:
  // A flag's rising edge, timed: since becomes now when it turns on.
  void Edge(bool on, bool& flag, double& since);

  double reactionDelay_;
  double now_ = 0;
  int sceneLoads_ = -1;
  engine::Ref<ForceTutorial> tutorial_;  // found once a scene
  SightingClock projectileClock_, enemyClock_, arrivalClock_;
};
