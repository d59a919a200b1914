/*
 * Pins down the tile catalogue and the reader of level lists. The first test maps each tile kind
 * to its template path, with a fallback for numbers outside the enumeration. The others feed JSON
 * to ReadLevelList, which fills a list of levels or returns false with a message. Those messages
 * are compared word for word, so rewording one in the reader means changing it here too.
 */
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
  // Twelve kinds are numbered 0 to 11, so 12 and -1 are the nearest values outside on either side.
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
  // Nothing here initialises the catalogue explicitly; it must be ready once paths have been
  // looked up.
  EXPECT_TRUE(TilFactory::IsInitialized());
  EXPECT_EQ(TilFactory::GetTilesByType().size(), 12u);
  // The spawn tile never sets its kind: it claims the enumeration's zero value.
  EXPECT_EQ(SpawnTile().MyTile(), TileType::spawnPoint);
  EXPECT_EQ(SaberBossTile().MyTile(), TileType::saberBossGrid);
}

TEST(LevelList, TilesAreReadByNameOrNumber) {
  std::vector<LevelData> levels;
  std::string error;
  // Names are the enumerators' own, so \"FanTile\" and not its path \"FanGrid\"; 5 stands for
  // bossTile and 11 for runnerEnemyGrid. The empty second level is allowed, unlike an empty list
  // of levels.
  Json doc = Json::parse(R"({"levels": [["spawnPoint", 5, "FanTile", 11], []]})");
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
  // Indices in the messages count from zero, level first and then tile: levels[1][1] is the second
  // tile of the second level. The last row shows that keys are case-sensitive and that an extra
  // key fails even beside a valid list.
  const Case cases[] = {
      {R"({"levels": []})", "levels: the list is empty; at least one level is needed"},
      {R"({"levels": [["smallGrid"], ["smallGrid", "bigGrid"]]})", "levels[1][1]: unknown tile \"bigGrid\""},
      {R"({"levels": [[12]]})", "levels[0][0]: unknown tile 12"},
      // Checked before narrowing: 2^32 + 1 must not wrap to a boss tile.
      {R"({"levels": [[4294967297]]})", "levels[0][0]: unknown tile 4294967297"},
      {R"({"levels": [[-1]]})", "levels[0][0]: unknown tile -1"},
      {R"({"levels": [[true]]})", "levels[0][0]: expected a tile name or number, got true"},
      {R"({"levels": ["smallGrid"]})", "levels[0]: expected a list of tiles"},
      {R"({"level": []})", "expected an object with a \"levels\" list"},
      {R"({"levels": [[]], "Levels": []})", "Levels: unknown key (the file holds only \"levels\")"},
  };
  for (const Case& c : cases) {
    std::vector<LevelData> levels;
    std::string error;
    EXPECT_FALSE(ReadLevelList(Json::parse(c.json), &levels, &error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
  }
  // A level may hold the most tiles allowed, not one more.
  Json longest = {{"levels", {Json(std::vector<int>(LevelLimits::kMaxTilesPerLevel, 1))}}};
  std::vector<LevelData> levels;
  std::string error;
  EXPECT_TRUE(ReadLevelList(longest, &levels, &error)) << error;
  longest["levels"][0].push_back(1);
  EXPECT_FALSE(ReadLevelList(longest, &levels, &error));
  EXPECT_EQ(error, "levels[0]: 151 tiles, at most 150 are allowed");
}

}  // namespace
