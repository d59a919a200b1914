/*
 * Runs patterns through the sequence manager and compares the queue with the events it records.
 * Removal takes the front entry whatever argument it gets, so callers read CurrentCoord before
 * they remove.
 */
#include <gtest/gtest.h>

#include "src/projectiles/BulletSequenceManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

std::shared_ptr<const AttackCoordinates> Pattern(const char* name) {
  auto a = std::make_shared<AttackCoordinates>();
  a->name = name;
  return a;
}

TEST(BulletSequenceTest, FirstInFirstOutAndAnEmptyEntryIsNeverQueued) {
  test::TestWorld tw;
  auto* sequence = tw->CreateObject("Sequence")->AddComponent<BulletSequenceManager>();
  auto* second = tw->CreateObject("Second")->AddComponent<BulletSequenceManager>();
  EXPECT_EQ(BulletSequenceManager::instance, sequence);
  // A second manager neither takes over the static instance nor is marked for destruction; the
  // first one stays in charge.
  EXPECT_FALSE(second->gameObject().destroyPending());

  EXPECT_FALSE(sequence->CurrentCoord());
  sequence->RemoveAttackInfo(nullptr);  // empty: nothing happens
  sequence->ADDAttackInfo(Pattern("Left"));
  sequence->ADDAttackInfo(nullptr);
  sequence->ADDAttackInfo(Pattern("Right"));
  ASSERT_EQ(sequence->attackCoordinates.size(), 2u);
  EXPECT_EQ(sequence->CurrentCoord()->name, "Left");
  sequence->RemoveAttackInfo(sequence->CurrentCoord().get());
  EXPECT_EQ(sequence->CurrentCoord()->name, "Right");
  sequence->RemoveAttackInfo(nullptr);  // the argument is not looked at
  EXPECT_FALSE(sequence->CurrentCoord());

  std::vector<std::string> seen;
  // A queueing event carries no "event" field, so the default supplies "queued", while a removal
  // names itself "consumed".
  for (const Json& e : tw.Events("pattern")) seen.push_back(e.value("event", "queued") + ":" + e.value("name", ""));
  EXPECT_EQ(seen, (std::vector<std::string>{"queued:Left", "queued:Right", "consumed:Left", "consumed:Right"}));
}

}  // namespace
