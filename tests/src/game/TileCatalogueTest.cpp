#include <gtest/gtest.h>

#include "src/game/LevelData.h"
#include "src/game/TileTypes.h"

using engine::Json;

namespace {

TEST(TilFactory, EveryKindMapsToItsTemplatePathAndUnknownKindsToTheDefault) {
  struct Case {
    TileType kind;
    const char* path;
  };
  const Case cases[] = {
      {TileType::spawnPoint, "spawnPoint"},       {TileType::defaultTile, "DefaultTile"},
      {TileType::smallGrid, "SmallGrid"},         {TileType::largeGrid, "LargeGrid"},
      {TileType::doubleGrid, "DoubleGrid"},       {TileType::bossTile, "BossGrid"},
      {TileType::FanTile, "FanGrid"},             {TileType::smallGrid2, "SmallGrid2"},
      {TileType::smallGrid3, "SmallGrid3"},       {TileType::saberBossGrid, "SaberBossGrid"},
      {TileType::boxEnemyGrid, "BoxEnemyGrid"},   {TileType::runnerEnemyGrid, "RunnerEnemyGrid"},
      {static_cast<TileType>(12), "DefaultTile"}, {static_cast<TileType>(-1), "DefaultTile"},
  };
  for (const Case& c : cases) EXPECT_EQ(TilFactory::GetTilePath(c.kind), c.path) << static_cast<int>(c.kind);
  EXPECT_TRUE(TilFactory::IsInitialized());
  EXPECT_EQ(TilFactory::GetTilesByType().size(), 12u);
  // The spawn tile never sets its kind: it claims the enumeration's zero value.
  EXPECT_EQ(SpawnTile().MyTile(), TileType::spawnPoint);
  EXPECT_EQ(SaberBossTile().MyTile(), TileType::saberBossGrid);
}

TEST(LevelList, TilesAreReadByNameOrNumber) {
  std::vector<LevelData> levels;
  std::string error;
  Json doc = Json::parse(R"({"levels": [["spawnPoint", 5, "FanTile", 11], []]})");  // 11: the last number
  ASSERT_TRUE(ReadLevelList(doc, &levels, &error)) << error;
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].tileTypeList, (std::vector<TileType>{TileType::spawnPoint, TileType::bossTile, TileType::FanTile,
                                                           TileType::runnerEnemyGrid}));
  EXPECT_TRUE(levels[1].tileTypeList.empty());
}

TEST(LevelList, BadListsNameThePlaceOfTheFault) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"levels": []})", "levels: the list is empty; at least one level is needed"},
      {R"({"levels": [["smallGrid"], ["smallGrid", "bigGrid"]]})", "levels[1][1]: unknown tile \"bigGrid\""},
      {R"({"levels": [[12]]})", "levels[0][0]: unknown tile 12"},
      {R"({"levels": [[true]]})", "levels[0][0]: expected a tile name or number"},
      {R"({"levels": ["smallGrid"]})", "levels[0]: expected a list of tiles"},
      {R"({"level": []})", "expected an object with a \"levels\" list"},
  };
  for (const Case& c : cases) {
    std::vector<LevelData> levels;
    std::string error;
    EXPECT_FALSE(ReadLevelList(Json::parse(c.json), &levels, &error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
  }
}

}  // namespace
