#pragma once
// The real game scene standing at a level's busiest checkpoint (the one that spawns the most
// enemies), headless: the frame benchmark and the allocation budget test play the same frames.
//
//   test::BusiestCheckpoint scene(4, dataDir);
//   if (!scene.ok()) report scene.error();
//   for (...) scene.Frame();
#include <string>

#include "content/GameScene.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"

namespace engine::test {

class BusiestCheckpoint {
 public:
  // Builds the game scene of level (0-based) from dataDir with an in-memory preferences store,
  // presses Play, clears every checkpoint before the busiest one (killing its enemies), and
  // returns once that one has spawned and the player stands at it.
  BusiestCheckpoint(int level, const std::string& dataDir, double frameTime = 1.0 / 60.0);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  World& world() { return world_; }
  void Frame() { world_.Frame(frameTime_); }

  int checkpoint() const { return checkpoint_; }  // index in laying order
  int enemies() const { return enemies_; }        // alive when play reached it
  int levelCount() const { return levelCount_; }  // levels in the data

 private:
  bool Play(int level);

  // Declared before the world so they outlive its teardown.
  PreferencesStore prefs_;
  content::SceneError sceneError_;
  World world_;
  double frameTime_;
  std::string error_;
  int checkpoint_ = -1, enemies_ = 0, levelCount_ = 0;
};

}  // namespace engine::test
