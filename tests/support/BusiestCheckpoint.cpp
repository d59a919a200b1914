#include "tests/support/BusiestCheckpoint.h"

#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/game/LevelLoader.h"
#include "src/game/PlayerManager.h"
#include "src/game/SpawnManager.h"

namespace engine::test {

namespace {

WorldOptions Quiet() {
  WorldOptions o;
  o.quiet = true;
  return o;
}

int GridEnemies(const CheckPoint& cp) {
  return cp.type == CheckPoint::EnemyType::boss ? 1 : cp.gridData.Length * cp.gridData.Width;
}

}  // namespace

BusiestCheckpoint::BusiestCheckpoint(int level, const std::string& dataDir, double frameTime)
    : world_(Quiet()), frameTime_(frameTime) {
  prefs_.SetInt("CurrentLevel", level);
  world_.SetService(&prefs_);
  world_.SetService(&sceneError_);
  world_.resources().SetDataDirectories({dataDir});
  content::RegisterGameTemplates(world_);
  world_.SetSceneBuilder(&content::BuildGameScene);
  world_.LoadScene();
  if (sceneError_.failed()) {
    error_ = sceneError_.message;
    return;
  }
  Frame();
  if (!Play(level) && error_.empty()) error_ = "level " + std::to_string(level) + ": play did not reach its busiest checkpoint";
}

bool BusiestCheckpoint::Play(int level) {
  if (auto* loader = world_.FindObjectOfType<LevelLoader>()) levelCount_ = static_cast<int>(loader->levelDataList.size());
  if (level < 0 || level >= levelCount_) {
    error_ = "no level " + std::to_string(level) + " (the data has " + std::to_string(levelCount_) + ")";
    return false;
  }
  std::vector<CheckPoint*> checkpoints = CheckPointsInLayingOrder(world_);
  int most = -1;
  for (size_t i = 0; i < checkpoints.size(); ++i)
    if (GridEnemies(*checkpoints[i]) > most) {
      most = GridEnemies(*checkpoints[i]);
      checkpoint_ = static_cast<int>(i);
    }
  if (checkpoint_ < 0) return false;
  GameObject* play = world_.Find("PlayButton");
  if (!play || !play->GetComponent<Button>()) return false;
  play->GetComponent<Button>()->onClick.Invoke();

  auto spawner = world_.FindObjectOfType<SpawnManager>();
  auto alive = [&] { return static_cast<int>(world_.FindObjectsOfType<EnemyBehaviour>().size()); };
  // Each earlier checkpoint: wait for its enemies, strike them down, wait for the next spawn.
  constexpr int kPatience = 60 * 60;  // frames allowed for any one wait
  for (int k = 0; k <= checkpoint_; ++k) {
    int waited = 0;
    while (alive() == 0 && ++waited < kPatience) Frame();
    if (alive() == 0 || !spawner || spawner->CheckPointIndex() != k) return false;
    if (k == checkpoint_) break;
    for (EnemyBehaviour* e : world_.FindObjectsOfType<EnemyBehaviour>()) e->Kill();
    Frame();
  }
  enemies_ = alive();
  // The walk there ends, then everything that grows on first use has grown.
  for (int waited = 0; PlayerManager::instance && PlayerManager::instance->PlayerInvincible(); ++waited) {
    if (waited > kPatience) return false;
    Frame();
  }
  // The shooters fire for as long as the frames are played, aimed at the player's hit zone. Its
  // trigger is off, so their bullets pass the player by: no life is lost and no fail screen ends
  // the fight; each goes back to its pool after its longest flight.
  if (GameObject* zone = world_.Find("HitZone"))
    if (auto* trigger = zone->GetComponent<Collider>()) trigger->SetEnabled(false);
  for (int i = 0; i < 60; ++i) Frame();
  return true;
}

}  // namespace engine::test
