/*
 * Checks how a sword takes attack patterns from a shared sequence, one per finished touch, and
 * turns through their rotations. The first test sends taps through the world's input, which is why
 * the fixture creates an input system and steps once beforehand. The other two call the sword
 * directly, to look at its joystick and its turning routine separately.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "src/input/InputSystem.h"
#include "src/player/PlayerSword.h"
#include "src/projectiles/BulletSequenceManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Each entry of euler is one rotation in degrees, in the order the sword should reach them.
std::shared_ptr<const AttackCoordinates> Pattern(const char* name, std::vector<Vector3> euler) {
  auto a = std::make_shared<AttackCoordinates>();
  a->name = name;
  a->targetEulerRot = std::move(euler);
  return a;
}

struct Pose : ::testing::Test {
  test::TestWorld tw;
  BulletSequenceManager* sequence = nullptr;
  PlayerSword* sword = nullptr;

  void SetUp() override {
    GameObject* managers = tw->CreateObject("Managers");
    managers->AddComponent<InputSystem>();
    sequence = managers->AddComponent<BulletSequenceManager>();
    sword = tw->CreateObject("Sword")->AddComponent<PlayerSword>();
    tw.Step();
  }
  // Begin and end get a frame each, so the end has been handled when this returns.
  void Tap(Vector2 at) {
    tw.TouchBegan(at);
    tw.Step();
    tw.TouchEnded(at);
    tw.Step();
  }
};

TEST_F(Pose, EachTouchEndConsumesOnePatternIntoItsRotations) {
  sequence->ADDAttackInfo(Pattern("Right", {{0, 0, -30}, {-20, 15, -55}, {0, 0, 0}}));
  sequence->ADDAttackInfo(Pattern("Left", {{0, 0, 30}}));
  Tap({500, 500});
  ASSERT_EQ(sword->targetRot.size(), 3u);
  EXPECT_NEAR(Angle(sword->targetRot[0], Euler(0, 0, -30)), 0, 0.01f);
  EXPECT_NEAR(Angle(sword->targetRot[1], Euler(-20, 15, -55)), 0, 0.01f);
  EXPECT_NEAR(Angle(sword->targetRot[2], Quaternion(1, 0, 0, 0)), 0, 0.01f);
  EXPECT_EQ(sword->coord->name, "Right");
  // Patterns are taken in the order they were added, so "Left" is the one still waiting.
  ASSERT_EQ(sequence->attackCoordinates.size(), 1u);
  Tap({500, 500});
  EXPECT_EQ(sword->targetRot.size(), 1u);
  EXPECT_TRUE(sequence->attackCoordinates.empty());
  // An empty sequence leaves the rotations as they were.
  Tap({500, 500});
  EXPECT_EQ(sword->targetRot.size(), 1u);
  auto lines = tw.LogLines();
  // Two taps found a pattern and the third found none, hence two lines of one kind and one of the
  // other.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Rot me"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "null"), 1);
}

TEST_F(Pose, ARestingFingerMovesTheJoystickOnlyWithinTwoPixels) {
  sword->TouchBegan(Touch{0, {500, 500}});
  sword->TouchesMoved(Touch{0, {500, 560}});
  EXPECT_TRUE(Equal(sword->direction, Vector2(0, 1)));
  EXPECT_TRUE(Equal(sword->currentPos, Vector3(500, 520, 0)));  // clamped to 20 pixels
  // Three pixels from the touch start is too far and changes nothing; two pixels still counts.
  sword->TouchStationary(Touch{0, {503, 500}});
  EXPECT_TRUE(Equal(sword->direction, Vector2(0, 1)));
  sword->TouchStationary(Touch{0, {502, 500}});
  EXPECT_TRUE(Equal(sword->direction, Vector2(1, 0)));
}

TEST_F(Pose, TheRotationRoutineReachesEachTargetInTurn) {
  sword->targetRot = {Euler(0, 0, -40), Euler(-30, 0, 0)};
  sword->InvokeRotation();
  EXPECT_TRUE(tw.Logged("<color=red> targetRot Length</color>2"));
  EXPECT_TRUE(sword->rotating());
  tw.RunFor(3);
  EXPECT_FALSE(sword->rotating());
  // The index ends at the number of targets reached.
  EXPECT_EQ(sword->index, 2);
  EXPECT_NEAR(Angle(sword->transform().localRotation(), Euler(-30, 0, 0)), 0, 0.01f);
  // Restarting stops the turn in progress.
  sword->targetRot = {Euler(0, 90, 0)};
  sword->InvokeRotation();
  tw.Step();
  // Called with the first turn one frame under way; a final index of 1 shows that the single
  // target was counted once.
  sword->InvokeRotation();
  tw.RunFor(3);
  EXPECT_EQ(sword->index, 1);
}

}  // namespace
