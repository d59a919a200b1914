/*
 * Checks how ReadFields fills an EnemyData from JSON: present fields replace the old values,
 * absent ones keep them, and a bad value gives an error naming the owner and field.
 */
#include <gtest/gtest.h>

#include "src/enemies/EnemyData.h"

using namespace engine;

namespace {

TEST(EnemyData, ReadsPresentFieldsKeepsTheRestAndRefusesAWrongType) {
  EnemyData defaults;
  defaults.attackRange = 9;
  defaults.targetOffset = {1, 2, 3};
  struct Case {
    const char* name;
    Json json;
    const char* error;  // empty: read
    float attackRange, detectionRange;
    Vector3 targetOffset;
  };
  // Reading is all or nothing: in the third row detectionRange is a valid 12, yet it stays at its
  // default because attackRange is refused.
  const Case cases[] = {
      {"all read", Json{{"attackRange", 2.5}, {"detectionRange", 12}, {"targetOffset", {0, 0, -1}}}, "", 2.5f, 12,
       {0, 0, -1}},
      {"absent keeps", Json::object(), "", 9, defaults.detectionRange, {1, 2, 3}},
      {"a wrong type is refused, nothing read", Json{{"detectionRange", 12}, {"attackRange", "far"}},
       "enemies.json: Shooter.attackRange: expected a number from 0 to 1000, got \"far\"", 9, defaults.detectionRange,
       {1, 2, 3}},
      {"a short vector", Json{{"targetOffset", {0, 1}}},
       "enemies.json: Shooter.targetOffset: expected a list of three numbers, got [0,1]", 9, defaults.detectionRange,
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new copy, so values read by one row cannot pass for kept defaults in
    // the next.
    EnemyData d = defaults;
    std::string error;
    EXPECT_EQ(ReadFields(c.json, d, "enemies.json: Shooter", &error), std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(d.attackRange, c.attackRange);
    EXPECT_EQ(d.detectionRange, c.detectionRange);
    EXPECT_TRUE(Equal(d.targetOffset, c.targetOffset));
  }
}

}  // namespace
