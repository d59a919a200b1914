#include <gtest/gtest.h>

#include "src/enemies/EnemyData.h"

using namespace engine;

namespace {

TEST(EnemyData, ReadsPresentFieldsAndKeepsTheRest) {
  EnemyData defaults;
  defaults.attackRange = 9;
  defaults.targetOffset = {1, 2, 3};
  struct Case {
    const char* name;
    Json json;
    float attackRange, detectionRange;
    Vector3 targetOffset;
  };
  const Case cases[] = {
      {"all read", Json{{"attackRange", 2.5}, {"detectionRange", 12}, {"targetOffset", {0, 0, -1}}}, 2.5f, 12,
       {0, 0, -1}},
      {"absent keeps", Json::object(), 9, defaults.detectionRange, {1, 2, 3}},
      {"wrong types keep", Json{{"attackRange", "far"}, {"targetOffset", {0, 1}}}, 9, defaults.detectionRange,
       {1, 2, 3}},
      {"not an object keeps everything", Json::array({1, 2}), 9, defaults.detectionRange, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyData d = EnemyData::FromJson(c.json, defaults);
    EXPECT_EQ(d.attackRange, c.attackRange);
    EXPECT_EQ(d.detectionRange, c.detectionRange);
    EXPECT_TRUE(Equal(d.targetOffset, c.targetOffset));
  }
}

}  // namespace
