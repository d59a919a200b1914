#pragma once
// Lays the stored level's tiles end to end before the first frame, then lets the spawner and
// the waypoint mover collect the checkpoints, rebuilds the navigation mesh, switches on the
// level's own objects and reports the level start.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "src/game/ISpawnerInterface.h"
#include "src/game/IWayPointInterface.h"
#include "src/game/LevelData.h"

class ILoadInterface {
 public:
  virtual ~ILoadInterface() = default;
  virtual void LoadLevel(int index) = 0;
};

class LevelLoader : public engine::Component, public ILoadInterface {
 public:
  std::vector<LevelData> levelDataList;
  engine::Vector3 spawnPosition{0, 0, 0};
  engine::Vector3 nextSpawnPointOffset{0, 0, 30};
  engine::Ref<engine::Component> spawnerObject;
  engine::Ref<engine::Component> PlayerObject;

  ISpawnerInterface* m_spawner() const { return dynamic_cast<ISpawnerInterface*>(spawnerObject.get()); }
  IWayPointInterface* m_movementController() const {
    return dynamic_cast<IWayPointInterface*>(PlayerObject.get());
  }

  void LoadLevel(int index) override;
  void EnableLevelBasedObjects(int index);
  // False when a tile template is missing; the laying stopped there.
  bool SpawnLevels(const LevelData& levelData);

  // Authored in the scene.
  void SetLevelBasedObjects(std::vector<LevelBasedObjects> objects) { m_levelBasedObjects = std::move(objects); }

  // The authored values (tuning.json "LevelLoader").
  static void Describe(engine::Contract<LevelLoader>& c) {
    const double start = LevelLimits::kStartRange, step = LevelLimits::kTileStepRange;
    c.Field("spawnPosition", &LevelLoader::spawnPosition, {-start, start}, "units", "where the first tile is laid")
        .Field("nextSpawnPointOffset", &LevelLoader::nextSpawnPointOffset, {-step, step}, "units",
               "the step from one tile to the next (tiles are 30 long)");
  }

  void Start() override;
  void Tick() override;

 private:
  std::vector<LevelBasedObjects> m_levelBasedObjects;
};
