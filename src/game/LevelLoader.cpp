#include "src/game/LevelLoader.h"

#include <cassert>

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "src/game/LevelReports.h"
#include "src/game/GameManager.h"

using namespace engine;

void LevelLoader::Start() {
  // An empty list never reaches here: the scene refuses to build without a level.
  assert(!levelDataList.empty());
  int stored = PlayerPrefs::GetInt("CurrentLevel", 0);
  if (stored <= static_cast<int>(levelDataList.size()) - 1) {
    LoadLevel(stored);
  } else {
    // Past the last level: play starts again at the first.
    PlayerPrefs::SetInt("CurrentLevel", 0);
    LoadLevel(0);
  }
}

void LevelLoader::Tick() {
  if (Input::GetKeyUp(Key::E)) LoadLevel(0);
}

void LevelLoader::LoadLevel(int index) {
  if (levelDataList.empty()) {
    Debug::LogWarningOnce("levels.empty", "levels", "No level to load");
    return;
  }
  int i = (index >= 0 && index <= static_cast<int>(levelDataList.size()) - 1) ? index : 0;
  if (!SpawnLevels(levelDataList[static_cast<size_t>(i)])) return;
  EnableLevelBasedObjects(i);
  ReportLevelStart();
}

bool LevelLoader::SpawnLevels(const LevelData& levelData) {
  for (TileType kind : levelData.tileTypeList) {
    std::string path = TilFactory::GetTilePath(kind);
    // A missing template stops the laying here; nothing after it runs, not even the level's
    // objects or its start report. Tested first, so the fault is reported once, here.
    GameObject* tile = world().resources().HasTemplate(path) ? world().Instantiate(path) : nullptr;
    if (!tile) {
      Debug::LogError("levels", "Tile template \"" + path + "\" does not exist");
      return false;
    }
    tile->transform().SetPosition(spawnPosition);
    tile->SetStatic(true);
    if (world().trace().enabled())
      world().trace().Emit("tile", Json{{"path", path}, {"position", {spawnPosition.x, spawnPosition.y, spawnPosition.z}}});
    spawnPosition = spawnPosition + nextSpawnPointOffset;
  }
  if (ISpawnerInterface* spawner = m_spawner()) spawner->FetchSpawnPoints();
  if (IWayPointInterface* mover = m_movementController()) mover->FetchWayPoints();
  if (GameManager::instance) GameManager::instance->RebuildNavMesh();
  return true;
}

void LevelLoader::EnableLevelBasedObjects(int index) {
  if (index < 0 || index >= static_cast<int>(m_levelBasedObjects.size())) return;
  for (const Ref<GameObject>& obj : m_levelBasedObjects[static_cast<size_t>(index)].objects)
    if (GameObject* go = obj.get()) go->SetActive(true);
}
