/*
 * Checks how a bullet type leads to an attack pattern: the catalogue that turns a type into an
 * asset path, the even random draw of a type, and the loading and caching of the assets. The first
 * test expects an empty catalogue, so it has to run before anything else in the process asks for a
 * path.
 */
#include <gtest/gtest.h>

#include <array>

#include "src/projectiles/AttackCoordinates.h"
#include "src/projectiles/AttackPatterns.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(AttackPatternsTest, CatalogueIsBuiltOnFirstRequestWithOneEntryPerPatternClass) {
  EXPECT_TRUE(CoordinateFactory::RegisteredTypes().empty());
  struct Case {
    BulletType type;
    const char* path;
  };
  const Case cases[] = {{BulletType::straight, "Straight"},
                        {BulletType::right, "Right"},
                        {BulletType::left, "Left"},
                        {static_cast<BulletType>(7), "Straight"}};  // no class reports it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CoordinateFactory::GetAttackCoordinatesPath(c.type), c.path);
  }
  const std::vector<BulletType> expected{BulletType::straight, BulletType::right, BulletType::left};
  EXPECT_EQ(CoordinateFactory::RegisteredTypes(), expected);
  CoordinateFactory::InitializeFactory();  // later calls change nothing
  EXPECT_EQ(CoordinateFactory::RegisteredTypes(), expected);
}

TEST(AttackPatternsTest, RandomPatternDrawsEachTypeAboutAThirdOfTheTime) {
  test::TestWorld tw;
  std::array<int, 3> counts{};
  for (int i = 0; i < 3000; ++i) ++counts[static_cast<size_t>(RandomEnum<BulletType>::Get())];
  // With a chance of 1/3 the standard deviation over 3000 draws is about 26, so the margin of 100
  // is nearly four of them and still catches a lopsided draw.
  for (int n : counts) EXPECT_NEAR(n, 1000, 100);
}

TEST(AttackPatternsTest, TheThreeAuthoredAssetsLoadAndBadOnesAreReported) {
  test::TestWorld tw;
  tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
  for (const char* path : {"Straight", "Right", "Left"}) {
    SCOPED_TRACE(path);
    std::string error;
    auto asset = LoadAttackCoordinates(tw->resources(), path, &error);
    ASSERT_TRUE(asset) << error;
    EXPECT_EQ(asset->name, path);
    EXPECT_FALSE(asset->targetEulerRot.empty());
  }
  std::string error;
  EXPECT_FALSE(LoadAttackCoordinates(tw->resources(), "Up", &error));
  EXPECT_NE(error.find("attack-coordinates/Up.json"), std::string::npos) << error;

  // A cache reads each path once and reports a bad one once.
  AttackCoordinatesCache cache;
  EXPECT_EQ(cache.Get(tw->resources(), "Right"), cache.Get(tw->resources(), "Right"));
  EXPECT_FALSE(cache.Get(tw->resources(), "Up"));
  EXPECT_FALSE(cache.Get(tw->resources(), "Up"));
  int warnings = 0;
  // This counts the whole test, so the direct load of "Up" above must not have logged a warning:
  // it reports through its error string, and the single warning comes from the cache.
  for (const Json& e : tw.Events("log")) warnings += e.value("level", "") == "warning";
  EXPECT_EQ(warnings, 1);
}

}  // namespace
