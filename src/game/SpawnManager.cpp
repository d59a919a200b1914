/*
 * Drives the level from checkpoint to checkpoint. Fetching collects them and subscribes to their
 * completion; each completion advances the index and starts a delayed spawn, which either fills
 * the next checkpoint or wins the level.
 */
#include "src/game/SpawnManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "src/game/GameManager.h"

using namespace engine;

std::vector<CheckPoint*> CheckPointsInLayingOrder(World& world) {
  std::vector<CheckPoint*> list = world.FindObjectsOfType<CheckPoint>();
  std::reverse(list.begin(), list.end());
  return list;
}

void SpawnManager::FetchSpawnPoints() {
  checkPointList.clear();
  int i = 0;
  for (CheckPoint* cp : CheckPointsInLayingOrder(world())) {
    cp->traceIndex = i++;
    checkPointList.emplace_back(cp);
    cp->CheckPointCompleteAction.Add(this, &SpawnManager::CheckPointComplete);
  }
}

void SpawnManager::Spawn() {
  if (checkPointIndex < static_cast<int>(checkPointList.size())) {
    CheckPoint* cp = checkPointList[static_cast<size_t>(checkPointIndex)].get();
    if (!cp) return;  // its tile is gone with the scene
    if (world().trace().enabled())
      world().trace().Emit("checkpoint", Json{{"index", checkPointIndex}, {"event", "spawned"}});
    cp->SpawnEnemies();
    return;
  }
  // With 3 checkpoints the third completion makes the index 3, so the next spawn lands here. A
  // level without checkpoints wins on its first spawn.
  if (GameManager* gm = GameManager::instance) gm->InvokeWinAction();
  gameObject().SetActive(false);
}

void SpawnManager::CheckPointComplete() {
  ++checkPointIndex;
  // A wait still running is replaced, so completions closer together than the delay lead to one
  // spawn, at the latest index.
  if (spawnRoutine) StopRoutine(spawnRoutine);
  spawnRoutine = StartRoutine(SpawnAfterDelay());
}

Routine SpawnManager::SpawnAfterDelay() {
  co_await WaitForSeconds(wait);
  Spawn();
}
