/*
 * Drives one level of the real game from code. The constructor loads the data, builds the scene,
 * checks the level number and clicks Play; after that, time passes only through Frame, called by
 * ReachCheckpoint or by the caller. A failure is stored as text, so ok() has to be checked before
 * the checkpoints are used. Checkpoint numbers are positions in checkpoints_, filled once in
 * laying order and compared with the spawner's own index.
 */
#include "tests/support/LevelPlay.h"

#include <chrono>
#include <cmath>
#include <fstream>

#include "engine/ui/Button.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/game/CheckPoint.h"
#include "src/game/LevelLoader.h"
#include "src/game/PlayerManager.h"
#include "src/game/SpawnManager.h"
#include "tests/support/TempDirectory.h"

namespace engine::test {

namespace {

WorldOptions Quiet() {
  WorldOptions o;
  o.quiet = true;
  return o;
}

// 3600 frames, a minute of game time at 1/60 s a frame. The limit counts frames, so a longer frame
// time allows more game time.
constexpr int kPatience = 60 * 60;  // frames allowed for any one wait
constexpr int kMostLives = 99, kMostHitPoints = 1000;  // the top of their authored ranges

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

LevelPlay::LevelPlay(int level, const std::string& dataDir, double frameTime)
    : LevelPlay(level, std::vector<std::string>{dataDir}, Options{frameTime, false}) {}

LevelPlay::LevelPlay(int level, std::vector<std::string> dataDirs, Options options)
    : world_(Quiet()), options_(options) {
  const auto start = std::chrono::steady_clock::now();
  world_.resources().SetDataDirectories(dataDirs);
  if (options_.endless) {
    DataError err;
    const Json* tuning = world_.resources().LoadJson("tuning.json", &err);
    if (!tuning) {
      Fail("tuning.json: " + err.message);
      return;
    }
    // The loaded document is const, so the change is made on a copy. The whole copy is written
    // out, which keeps the other settings as authored.
    Json changed = *tuning;
    changed["PlayerManager"]["maxLives"] = kMostLives;
    changed["GameManager"]["playerHitPoints"] = kMostHitPoints;
    endlessData_ = std::make_unique<TempDirectory>("deflect-endless");
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before anything reads it.
    std::ofstream((endlessData_->path() / "tuning.json").string()) << changed.dump();
    // A walker's strike kills the player outright, whatever the lives: walkers here chase and
    // close in but never strike, so a walkers' checkpoint does not end the level.
    if (const Json* enemies = world_.resources().LoadJson("enemies.json", &err)) {
      Json harmless = *enemies;
      if (harmless.contains("Enemy")) harmless["Enemy"]["attackRange"] = 0;
      std::ofstream((endlessData_->path() / "enemies.json").string()) << harmless.dump();
    }
    // Directories are searched in order, so the changed copies win and the remaining files still
    // come from the real data.
    dataDirs.insert(dataDirs.begin(), endlessData_->path().string());
    world_.resources().SetDataDirectories(dataDirs);
    // Both originals were loaded just above; without this the cache could hand them out again in
    // place of the copies.
    world_.resources().ClearDataCache();
  }
  // The level, the services, the templates and the builder have to be in place before LoadScene,
  // which builds the scene with them.
  prefs_.SetInt("CurrentLevel", level);
  world_.SetService(&prefs_);
  world_.SetService(&sceneError_);
  content::RegisterGameTemplates(world_);
  world_.SetSceneBuilder(&content::BuildGameScene);
  world_.LoadScene();
  // Assigned before the first Frame, which adds its own time on top.
  playSeconds_ = SecondsSince(start);
  if (sceneError_.failed()) {
    Fail(sceneError_.message);
    return;
  }
  Frame();
  if (auto* loader = world_.FindObjectOfType<LevelLoader>()) levelCount_ = static_cast<int>(loader->levelDataList.size());
  // With five levels, 0 to 4 pass. Without a loader the count stays 0 and every level is refused.
  if (level < 0 || level >= levelCount_) {
    Fail("no level " + std::to_string(level) + " (the data has " + std::to_string(levelCount_) + ")");
    return;
  }
  for (CheckPoint* cp : CheckPointsInLayingOrder(world_)) checkpoints_.emplace_back(cp);
  spawner_ = world_.FindObjectOfType<SpawnManager>();
  GameObject* play = world_.Find("PlayButton");
  if (!play || !play->GetComponent<Button>()) {
    Fail("no PlayButton in the scene");
    return;
  }
  play->GetComponent<Button>()->onClick.Invoke();
}

// Defined here because TempDirectory is only declared in the header, and unique_ptr needs the full
// type to delete it.
LevelPlay::~LevelPlay() = default;

void LevelPlay::Frame() {
  const auto start = std::chrono::steady_clock::now();
  world_.Frame(options_.frameTime);
  playSeconds_ += SecondsSince(start);
}

// Keeps the first error, the one nearest the cause, and returns false so that callers can fail and
// return in one statement.
bool LevelPlay::Fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  return false;
}

int LevelPlay::GridEnemies(int k) const {
  const CheckPoint& cp = *checkpoints_[static_cast<size_t>(k)];
  return cp.type == CheckPoint::EnemyType::boss ? 1 : cp.gridData.Length * cp.gridData.Width;
}

// With no spawner the -1 makes ReachCheckpoint fail at once instead of waiting out its patience.
int LevelPlay::SpawnerIndex() const { return spawner_ ? spawner_->CheckPointIndex() : -1; }

int LevelPlay::Spawned(int k) const { return checkpoints_[static_cast<size_t>(k)]->TotalEnemies(); }

// Zero both before the enemies spawn and after the last one dies, so callers also look at the
// spawner's index.
int LevelPlay::Alive(int k) const {
  const CheckPoint& cp = *checkpoints_[static_cast<size_t>(k)];
  return cp.TotalEnemies() - cp.KilledEnemies();
}

bool LevelPlay::CheckpointActive(int k) const { return SpawnerIndex() == k && Alive(k) > 0; }

bool LevelPlay::ReachCheckpoint(int k) {
  if (!ok()) return false;
  const std::string where = "checkpoint " + std::to_string(k);
  if (k < 0 || k >= checkpointCount()) return Fail("no " + where);
  // Earlier checkpoints: each one's enemies struck down once it has spawned.
  for (int waited = 0; !(SpawnerIndex() == k && Alive(k) > 0); ++waited) {
    const int at = SpawnerIndex();
    // Play only moves forward, so a checkpoint already passed cannot be waited for.
    if (at < 0 || at > k) return Fail("play went past " + where);
    if (waited > kPatience) return Fail("play did not reach " + where);
    // Repeated every frame, so enemies that spawn later at the same checkpoint fall too. It
    // strikes every enemy in the scene, whichever checkpoint it belongs to.
    if (at < k && Alive(at) > 0)
      for (EnemyBehaviour* e : world_.FindObjectsOfType<EnemyBehaviour>()) e->Kill();
    Frame();
  }
  // The walk there ends.
  for (int waited = 0; PlayerManager::instance && PlayerManager::instance->PlayerInvincible(); ++waited) {
    if (waited > kPatience) return Fail("the player did not arrive at " + where);
    Frame();
  }
  return true;
}

void LevelPlay::SweepFinger(int frame) {
  const float w = static_cast<float>(world_.screenWidth()), h = static_cast<float>(world_.screenHeight());
  const float t = static_cast<float>(frame) * static_cast<float>(options_.frameTime);
  // The height swings at twice the rate of the side, which draws the eight. The finger stays
  // within 15% to 85% of the width and 15% to 45% of the height.
  const Vector2 at(w * (0.5f + 0.35f * std::sin(t * 2.1f)), h * (0.3f + 0.15f * std::sin(t * 4.2f)));
  InputState& input = world_.input();
  // The length of one press cycle in frames: at 1/60 s it is 120, so the finger goes down on frame
  // 0, up on 119 and down again on 120. The phase comes from the frame number alone, so callers
  // must pass every frame in turn or an up may be missed.
  const int lifted = static_cast<int>(std::lround(2.0 / options_.frameTime));
  const int phase = frame % lifted;
  if (phase == 0) input.QueueFingerDown(0, at);
  else if (phase == lifted - 1) input.QueueFingerUp(0, at);
  else input.QueueFingerMove(0, at);
}

}  // namespace engine::test
