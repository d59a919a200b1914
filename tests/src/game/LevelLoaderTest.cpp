/*
 * Checks how the loader lays a stored level's tiles in a row and then prepares the level. Each
 * case gets its own world, stores a level number in the preferences, fills the loader's fields and
 * steps once to make it run. Fakes log the order in which spawner and mover are asked for their
 * points, while trace events show whether the level start was reported. A missing tile template
 * must stop everything that follows the laying.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/PreferencesStore.h"
#include "src/game/LevelLoader.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Shares one call list with FakeMover, so the list shows the order between the two, not just that
// both were called.
struct FakeSpawner : Component, ISpawnerInterface {
  std::vector<std::string>* calls = nullptr;
  void Spawn() override {}
  void FetchSpawnPoints() override { calls->push_back("spawner"); }
};

struct FakeMover : Component, IWayPointInterface {
  std::vector<std::string>* calls = nullptr;
  void FetchWayPoints() override { calls->push_back("mover"); }
};

// One row of the table. storedLevel must be below levelCount, because it indexes the level list
// directly.
struct LoadCase {
  const char* name;
  std::vector<TileType> tiles;  // the stored level's tiles; other levels are empty
  int levelCount;
  int storedLevel;
  std::vector<float> tileZ;  // where the laid tiles stand
  std::vector<std::string> fetches;
  bool levelObjectOn;  // the object authored for level 0
  bool startReported;
};

// Only "DefaultTile" exists, so a small grid stops the laying.
TEST(LevelLoaderTest, LaysTheStoredLevelThenPreparesItUnlessATemplateIsMissing) {
  // In the second case the grid in the middle has no template: the first tile stays at 0, the
  // third is never laid, and neither fetches nor start report follow. In the last, level 5 lies
  // past the two entries of level objects, which must not prevent the start.
  const TileType d = TileType::defaultTile;
  const LoadCase cases[] = {
      {"four tiles", {d, d, d, d}, 1, 0, {0, 30, 60, 90}, {"spawner", "mover"}, true, true},
      {"missing template", {d, TileType::smallGrid, d}, 1, 0, {0}, {}, false, false},
      {"empty level", {}, 1, 0, {}, {"spawner", "mover"}, true, true},
      {"level without its own objects", {d}, 6, 5, {0}, {"spawner", "mover"}, false, true},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld tw;
    tw->trace().SetCapture(true);
    PreferencesStore prefs;
    // The preferences and all loader fields have to be in place before the step, which is when the
    // loader does its work.
    prefs.SetInt("CurrentLevel", c.storedLevel);
    tw->SetService<PreferencesStore>(&prefs);
    std::vector<GameObject*> laid;
    tw->resources().RegisterTemplate("DefaultTile", [&laid](World& w) {
      laid.push_back(w.CreateObject("Tile"));
      return laid.back();
    });
    std::vector<std::string> fetches;
    auto* spawner = tw->CreateObject("Spawner")->AddComponent<FakeSpawner>();
    auto* mover = tw->CreateObject("Player")->AddComponent<FakeMover>();
    spawner->calls = mover->calls = &fetches;
    GameObject* levelObject = tw->CreateObject("LevelZeroProp");
    // Starts off, so finding it on afterwards proves that the loader switched it on.
    levelObject->SetActive(false);
    auto* loader = tw->CreateObject("Loader")->AddComponent<LevelLoader>();
    loader->levelDataList.assign(static_cast<size_t>(c.levelCount), LevelData{});
    loader->levelDataList[static_cast<size_t>(c.storedLevel)].tileTypeList = c.tiles;
    loader->spawnerObject = spawner;
    loader->PlayerObject = mover;
    loader->SetLevelBasedObjects({LevelBasedObjects{{levelObject}}, LevelBasedObjects{}});
    tw.Step();

    std::vector<float> z;
    for (GameObject* t : laid) {
      z.push_back(t->transform().position().z);
      EXPECT_TRUE(t->isStatic());
    }
    EXPECT_EQ(z, c.tileZ);
    // The position moves on by 30 after each laid tile, so four tiles leave it at 120 and the
    // missing template leaves it at 30.
    EXPECT_FLOAT_EQ(loader->spawnPosition.z, 30.0f * static_cast<float>(c.tileZ.size()));
    EXPECT_EQ(fetches, c.fetches);
    EXPECT_EQ(levelObject->activeSelf(), c.levelObjectOn);
    int starts = 0;
    for (const Json& e : tw.Events("analytics"))
      if (e.value("type", "") == "progression" && e.value("status", "") == "start") ++starts;
    int socialStarts = 0;
    for (const Json& e : tw.Events("social"))
      if (e.value("name", "") == "Level_Start") ++socialStarts;
    EXPECT_EQ(starts, c.startReported ? 1 : 0);
    EXPECT_EQ(socialStarts, c.startReported ? 1 : 0);
    // A missing template is reported once, by the loader.
    std::vector<std::string> faults;
    // Only log entries carrying a level field count as faults; comparing the whole list also
    // catches a duplicate report.
    for (const Json& e : tw.Events("log"))
      if (e.contains("level")) faults.push_back(e["text"]);
    EXPECT_EQ(faults, c.startReported ? std::vector<std::string>{}
                                      : std::vector<std::string>{"levels: Tile template \"SmallGrid\" does not exist"});
  }
}

}  // namespace
