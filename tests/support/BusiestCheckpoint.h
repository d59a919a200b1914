#pragma once
// The real game scene standing at a level's busiest checkpoint (the one that spawns the most
// enemies), headless, the shooters firing past the player: the render benchmark and the combat
// benchmark play the same frames.
//
//   test::BusiestCheckpoint scene(4, dataDir);
//   if (!scene.ok()) report scene.error();
//   for (...) scene.Frame();
#include <string>

#include "tests/support/LevelPlay.h"

namespace engine::test {

class BusiestCheckpoint {
 public:
  // Plays level (0-based) from dataDir to its busiest checkpoint (LevelPlay::ReachCheckpoint)
  // and returns a second after the player stands at it.
  BusiestCheckpoint(int level, const std::string& dataDir, double frameTime = 1.0 / 60.0);

  bool ok() const { return play_.ok(); }
  const std::string& error() const { return play_.error(); }
  World& world() { return play_.world(); }
  void Frame() { play_.Frame(); }
  void SweepFinger(int frame) { play_.SweepFinger(frame); }  // LevelPlay::SweepFinger

  int checkpoint() const { return checkpoint_; }  // index in laying order
  int enemies() const { return enemies_; }        // alive when play reached it
  int levelCount() const { return play_.levelCount(); }  // levels in the data

 private:
  LevelPlay play_;
  int checkpoint_ = -1, enemies_ = 0;
};

}  // namespace engine::test
