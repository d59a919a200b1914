#include <gtest/gtest.h>

#include <vector>

#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/game/WayPointMovementController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Game manager, player manager, the player with the mover, and two checkpoints.
struct Walk {
  test::TestWorld tw;
  GameManager* gm = nullptr;
  PlayerManager* pm = nullptr;
  WayPointMovementController* mover = nullptr;
  std::vector<CheckPoint*> checkpoints;
  std::vector<int> endedFrames;  // frames on which MotionEndedAction was raised
  std::vector<bool> endedAtDestination;
  int began = 0;

  explicit Walk(float stoppingDistance = 0, Vector3 offset = {0, 0, 0}, double frameTime = 0.02) : tw(frameTime) {
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    pm = tw->CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    GameObject* player = tw->CreateObject("Player");
    mover = player->AddComponent<WayPointMovementController>();
    mover->stoppingDistance = stoppingDistance;
    mover->_offset = offset;
    const Vector3 at[] = {{10, 3, 0}, {10, 3, 20}};
    for (Vector3 p : at) {
      GameObject* go = tw->CreateObject("CheckPoint");
      go->transform().SetPosition(p);
      checkpoints.push_back(go->AddComponent<CheckPoint>());
    }
    mover->FetchWayPoints();
    tw.Step();  // the player manager subscribes its own handlers
    pm->MotionBeganAction.Add([this] { ++began; });
    pm->MotionEndedAction.Add([this] {
      endedFrames.push_back(Time::frameCount());
      endedAtDestination.push_back(Position() == mover->destination());
    });
  }
  Vector3 Position() const { return mover->transform().position(); }
  void Complete(int k) { checkpoints[static_cast<size_t>(k)]->CheckPointCompleteAction.Invoke(); }
  // Steps until the position first changes; false if it never does within the limit.
  bool StepUntilMoving(int limit = 200) {
    Vector3 start = Position();
    for (int i = 0; i < limit; ++i) {
      tw.Step();
      if (!(Position() == start)) return true;
    }
    return false;
  }
  // Steps until the walk is over.
  void Finish(int limit = 2000) {
    for (int i = 0; i < limit && mover->walking(); ++i) tw.Step();
  }
};

TEST(WayPointMovement, WaitsOneGameSecondThenCoversATenthOfWhatIsLeftPerFrame) {
  // The waiting is game time, the gliding real time: only the wait depends on the time scale.
  struct Case {
    float timeScale;
    int stillFrames;  // whole frames standing before the first move
  };
  const Case cases[] = {{1.0f, 49}, {1.5f, 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    Walk w;
    Time::SetTimeScale(c.timeScale);
    w.Complete(0);
    EXPECT_EQ(w.began, 1);
    EXPECT_TRUE(w.pm->PlayerInvincible()) << "at once, before the wait";
    int still = 0;
    Vector3 start = w.Position();
    for (; still < 200; ++still) {
      w.tw.Step();
      if (!(w.Position() == start)) break;
    }
    EXPECT_EQ(still, c.stillFrames);
    const Vector3 goal = w.mover->destination();
    float left = Distance(start, goal);
    for (int f = 0; f < 5; ++f) {
      float now = Distance(w.Position(), goal);
      EXPECT_NEAR(now, left * 0.9f, 1e-3f) << "frame " << f;
      left = now;
      w.tw.Step();
    }
  }
}

TEST(WayPointMovement, HeadsForTheCheckpointPlusTheOffsetHeightIncluded) {
  Walk w(0, {0, 2, -4});
  w.Complete(0);
  EXPECT_TRUE(Equal(w.mover->destination(), Vector3(10, 5, -4)));
  w.Finish();
  EXPECT_TRUE(w.Position() == Vector3(10, 5, -4)) << "snapped onto it exactly";
}

TEST(WayPointMovement, WithoutStoppingDistanceTheEndIsRaisedOnlyOnTheSnapFrame) {
  Walk w(0);
  w.Complete(0);
  w.Finish();
  ASSERT_EQ(w.endedFrames.size(), 1u);
  EXPECT_TRUE(w.endedAtDestination[0]);
  EXPECT_FALSE(w.pm->PlayerInvincible());
}

TEST(WayPointMovement, WithinStoppingDistanceTheEndIsRaisedEveryFrameUntilArrival) {
  Walk w(1);
  w.Complete(0);
  ASSERT_TRUE(w.StepUntilMoving());
  while (Distance(w.Position(), w.mover->destination()) > 1) {
    EXPECT_TRUE(w.pm->PlayerInvincible());
    w.tw.Step();
  }
  EXPECT_FALSE(w.pm->PlayerInvincible()) << "cleared on the first frame within reach";
  int first = w.endedFrames.front();
  w.Finish();
  ASSERT_GT(w.endedFrames.size(), 1u);
  for (size_t i = 0; i < w.endedFrames.size(); ++i) EXPECT_EQ(w.endedFrames[i], first + static_cast<int>(i));
  EXPECT_TRUE(w.endedAtDestination.back());
}

TEST(WayPointMovement, SuccessiveCompletionsWalkToSuccessiveCheckpoints) {
  Walk w;
  w.Complete(0);
  w.Finish();
  EXPECT_TRUE(w.Position() == Vector3(10, 3, 0));
  w.Complete(1);
  w.Finish();
  EXPECT_TRUE(w.Position() == Vector3(10, 3, 20));
}

TEST(WayPointMovement, ACompletionDuringAWalkReplacesIt) {
  Walk w;
  w.Complete(0);
  ASSERT_TRUE(w.StepUntilMoving());
  w.Complete(1);
  EXPECT_TRUE(Equal(w.mover->destination(), Vector3(10, 3, 20)));
  Vector3 held = w.Position();
  w.tw.RunFor(0.9f);
  EXPECT_TRUE(w.Position() == held) << "the new walk waits its own second";
  w.Finish();
  EXPECT_TRUE(w.Position() == Vector3(10, 3, 20));
}

TEST(WayPointMovement, DuringABossBattleACompletionChangesNothing) {
  Walk w;
  w.gm->InBossBattle = true;
  w.Complete(0);
  w.tw.RunFor(3);
  EXPECT_EQ(w.began, 0);
  EXPECT_FALSE(w.pm->PlayerInvincible());
  EXPECT_FALSE(w.mover->walking());
  EXPECT_TRUE(w.Position() == Vector3(0, 0, 0));
  EXPECT_EQ(w.mover->index, 0);
  // The index did not advance: after the battle the first checkpoint is still next.
  w.gm->InBossBattle = false;
  w.Complete(0);
  EXPECT_TRUE(Equal(w.mover->destination(), Vector3(10, 3, 0)));
}

// Reading past the list would crash; instead the player stays and is not left invincible.
TEST(WayPointMovement, ACompletionWithNoCheckpointLeftToWalkToChangesNothing) {
  Walk w;
  w.mover->index = 2;  // both checkpoints already walked to
  w.Complete(1);
  w.tw.RunFor(2);
  EXPECT_EQ(w.began, 0);
  EXPECT_FALSE(w.pm->PlayerInvincible());
  EXPECT_FALSE(w.mover->walking());
  EXPECT_TRUE(w.Position() == Vector3(0, 0, 0));
}

// A float glide stalls short of its goal once a step rounds away (far from the origin, slow,
// or at a high frame rate): every walk must still snap home, end, and give back damage.
TEST(WayPointMovement, EveryWalkArrivesWhateverTheFrameTimeSpeedAndDistance) {
  struct Way {
    Vector3 from, to;
  };
  const Way ways[] = {
      {{0, 0, 0}, {10, 3, 20}},         // a level's first walk
      {{0, 1, 270}, {0, 1, 306}},       // 36 units, far down the level
      {{-5000, 2, 9000}, {-4990, 2, 9100}},
      {{10, 3, 19.9995f}, {10, 3, 20}}, // already within a tolerance
      {{1, 1, 1}, {1, 1, 1}},           // already there
  };
  const double frameTimes[] = {1.0 / 240, 1.0 / 144, 1.0 / 60, 1.0 / 30, 0.25};
  const float speeds[] = {0.5f, 1, 2.5f, 5, 40};
  for (const Way& way : ways)
    for (double frame : frameTimes)
      for (float speed : speeds) {
        SCOPED_TRACE(testing::Message() << "to z " << way.to.z << ", frame " << frame << ", speed " << speed);
        Walk w(0, way.to - Vector3(10, 3, 0), frame);
        w.mover->speed = speed;
        w.mover->transform().SetPosition(way.from);
        w.Complete(0);
        w.Finish(200000);
        EXPECT_FALSE(w.mover->walking());
        EXPECT_TRUE(w.Position() == way.to);
        EXPECT_EQ(w.endedFrames.size(), 1u);
        EXPECT_FALSE(w.pm->PlayerInvincible());
      }
}

TEST(WayPointMovement, TheMoverSetsTheTimeScaleWhenCreated) {
  test::TestWorld tw{0.02};
  tw->CreateObject("GameManager")->AddComponent<GameManager>();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  tw->CreateObject("Player")->AddComponent<WayPointMovementController>();
  EXPECT_EQ(Time::timeScale(), 1.5f);
}

}  // namespace
