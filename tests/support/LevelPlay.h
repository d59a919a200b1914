#pragma once
// The real game scene of one level, headless, played checkpoint by checkpoint: the frame
// benchmarks and the allocation budget test drive the same frames through it.
//
//   test::LevelPlay play(4, {dataDir});
//   if (!play.ok()) report play.error();
//   for (int k = 0; k < play.checkpointCount() && play.ReachCheckpoint(k); ++k)
//     while (play.CheckpointActive(k)) play.Frame();
//
// Reaching a checkpoint strikes down the enemies of the ones before it (EnemyBehaviour::Kill),
// so any checkpoint can be reached in a few seconds of game time whatever drives the fight.
#include <memory>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"

class CheckPoint;
class SpawnManager;

namespace engine::test {

class TempDirectory;

class LevelPlay {
 public:
  struct Options {
    double frameTime = 1.0 / 60.0;
    // Lives and the saber's hit points raised to their highest, so that a fight left to run
    // (bullets that get through, a runner's blow, the boss's swing) never ends the level. The
    // data's tuning.json is copied with only those two values changed; its enemies.json with
    // the walkers' attack range at 0 (a walker's strike kills whatever the lives).
    bool endless = false;
  };

  // Builds the game scene of level (0-based) from dataDirs (searched in order) with an
  // in-memory preferences store, and presses Play.
  LevelPlay(int level, std::vector<std::string> dataDirs, Options options);
  LevelPlay(int level, const std::string& dataDir, double frameTime = 1.0 / 60.0);
  ~LevelPlay();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  World& world() { return world_; }
  void Frame();
  double frameTime() const { return options_.frameTime; }
  // Wall time spent building the scene and in Frame(), in seconds: the game's own, without
  // what a caller does between frames.
  double playSeconds() const { return playSeconds_; }

  int levelCount() const { return levelCount_; }
  int checkpointCount() const { return static_cast<int>(checkpoints_.size()); }
  // The checkpoint's grid as authored: the enemies it spawns (a boss's grid spawns one).
  int GridEnemies(int k) const;

  // Plays on until checkpoint k (laying order, not before the current one) has spawned and the
  // player's walk to it has ended. False, with error() set, if play does not get there.
  bool ReachCheckpoint(int k);
  // The spawner is still at checkpoint k and some of its enemies live.
  bool CheckpointActive(int k) const;
  int Alive(int k) const;     // its enemies spawned and not yet dead
  int Spawned(int k) const;   // its enemies spawned so far

  // A finger for frame number frame (from 0): down, then sweeping a figure of eight over the
  // lower half of the screen (the blade follows it up and down and rolls with its side),
  // lifted for a frame every two seconds, as a player between parries. Queued for the next
  // Frame(); frameTime() paces it.
  void SweepFinger(int frame);

 private:
  bool Fail(std::string why);
  int SpawnerIndex() const;

  // Declared before the world so they outlive its teardown.
  std::unique_ptr<TempDirectory> endlessData_;
  PreferencesStore prefs_;
  content::SceneError sceneError_;
  World world_;
  Options options_;
  std::string error_;
  std::vector<Ref<CheckPoint>> checkpoints_;
  Ref<SpawnManager> spawner_;
  double playSeconds_ = 0;
  int levelCount_ = 0;
};

}  // namespace engine::test
