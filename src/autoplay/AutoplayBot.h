#pragma once
// The autoplay bot: plays the game through finger 0 alone, as a player would. Each frame, at
// the input sample, it looks at the world (Perception), lets its planners claim the finger in
// order of urgency (the screens, the duel, a runner's finisher, a walker's cut, the force hand,
// the throw; the
// blade held in the next bullet's path otherwise), and moves the finger (Finger), which queues
// touch events into the world's input like the platform layer. It never calls the game.
//
// It lives as long as the world, across scene reloads; with `levels` wins it stops at the
// home screen of the level after the last one won (finished()).
#include <optional>

#include "engine/core/World.h"
#include "src/autoplay/AutoplaySettings.h"
#include "src/autoplay/DeflectPlanner.h"
#include "src/autoplay/DuelPlanner.h"
#include "src/autoplay/FinisherPlanner.h"
#include "src/autoplay/Finger.h"
#include "src/autoplay/ForcePlanner.h"
#include "src/autoplay/Perception.h"
#include "src/autoplay/ScreenPlanner.h"
#include "src/autoplay/ThrowPlanner.h"
#include "src/autoplay/WalkerPlanner.h"

class AutoplayBot : public engine::WorldSystem {
 public:
  explicit AutoplayBot(engine::World& world) : world_(world) {}
  int order() const override { return engine::system_order::kInputDriver; }

  // Starts playing with these settings until `levels` levels are won (0: for ever).
  void Play(const AutoplaySettings& settings, int levels);
  int wins() const { return screens_.wins; }
  int fails() const { return screens_.fails; }
  bool gaveUp() const { return gaveUp_; }
  // Every level asked for is won (and the next one's home screen is up), or the bot gave up.
  bool finished() const { return done_; }

  void OnInputSample() override;

 private:
  void Trace(const char* event) const;

  engine::World& world_;
  AutoplaySettings settings_;
  int levels_ = 0;
  bool playing_ = false, done_ = false, gaveUp_ = false;
  std::optional<Perception> seen_;
  Finger finger_;
  ScreenPlanner screens_;
  DuelPlanner duel_;
  FinisherPlanner finisher_;
  ForcePlanner force_;
  ThrowPlanner throw_;
  WalkerPlanner walkers_;
  DeflectPlanner deflect_;
  int tracedWins_ = 0, tracedFails_ = 0;
  double levelSince_ = 0;  // real time the level on show began
};
