#pragma once
// Walks the level's checkpoints: the first spawns when the game starts, each next one 1 s
// after the previous completes; a spawn due with none left wins the level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/game/CheckPoint.h"
#include "src/game/ISpawnerInterface.h"

class SpawnManager : public engine::Component, public ISpawnerInterface {
 private:
  std::vector<engine::Ref<CheckPoint>> checkPointList;

 public:
  int checkPointIndex = 0;

  void Spawn() override;
  void FetchSpawnPoints() override;
  void CheckPointComplete();

  int CheckPointIndex() const { return checkPointIndex; }
  size_t CheckPointCount() const { return checkPointList.size(); }

 private:
  engine::Routine SpawnAfterDelay();

  engine::RoutineHandle spawnRoutine;
  static constexpr float wait = 1.0f;  // seconds of game time
};

// Every checkpoint of the scene in laying order: the scene-wide query lists newest first.
std::vector<CheckPoint*> CheckPointsInLayingOrder(engine::World& world);
