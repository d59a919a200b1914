#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/Quaternion.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/presentation/CameraFollow.h"
#include "src/presentation/CameraMovement.h"
#include "src/presentation/CameraShake.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

float AngleDegrees(Vector3 a, Vector3 b) {
  return std::acos(std::fmin(1.0f, Dot(a, b) / (Magnitude(a) * Magnitude(b)))) * 180.0f / 3.14159265f;
}

// The player manager (whose throw callbacks zoom the camera), a target and the follower.
struct Follow : ::testing::Test {
  test::TestWorld tw{0.02};
  PlayerManager* pm = nullptr;
  GameObject* target = nullptr;
  CameraFollow* cam = nullptr;

  void SetUp() override {
    pm = tw->CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    target = tw->CreateObject("Target");
    GameObject* go = tw->CreateObject("Camera");
    cam = go->AddComponent<CameraFollow>();
    cam->SetTarget(target);
    cam->offset = {0, 0, 10};
    cam->SetZoom({0, 0, 5}, 2.0f, 0.5f);
    // Same distance from the origin as the goal, a quarter turn away: a slerp only turns.
    go->transform().SetPosition({10, 0, 0});
  }
};

TEST_F(Follow, SwingsAboutTheOriginBySmoothSpeedTimesFrameTime) {
  tw.Step();
  Vector3 p = cam->transform().position();
  EXPECT_NEAR(Magnitude(p), 10, 1e-3f) << "the length is kept, not cut across";
  EXPECT_NEAR(AngleDegrees(p, {10, 0, 0}), 90 * 0.125f * 0.02f, 1e-3f);
}

TEST_F(Follow, AwayFromTheNormalOffsetTheZoomedRateApplies) {
  tw.Step();  // reads the normal offset
  cam->transform().SetPosition({5, 0, 0});
  pm->SwordThrowBegan.Invoke();
  EXPECT_TRUE(Equal(cam->offset, Vector3(0, 0, 5)));
  tw.Step();
  EXPECT_NEAR(AngleDegrees(cam->transform().position(), {5, 0, 0}), 90 * 2.0f * 0.02f, 1e-2f);
}

TEST_F(Follow, ZoomingOutRestoresTheOffsetReadBeforeTheFirstFrame) {
  tw.Step();
  cam->offset = {0, 3, 3};  // set later: not the normal offset
  pm->SwordThrowBegan.Invoke();
  pm->SwordThrowEnded.Invoke();
  EXPECT_TRUE(Equal(cam->offset, Vector3(0, 0, 10)));
}

TEST_F(Follow, TheLastThrowKillZoomsOutAfterTheDelay) {
  tw.Step();
  pm->SwordThrowBegan.Invoke();
  pm->LastEnemyKilledInSwordThrowAction.Invoke();
  tw.RunFor(0.48f);
  EXPECT_TRUE(Equal(cam->offset, Vector3(0, 0, 5)));
  tw.RunFor(0.04f);
  EXPECT_TRUE(Equal(cam->offset, Vector3(0, 0, 10)));
}

TEST_F(Follow, StandsStillWithoutTargetOrWhenStopped) {
  struct Case {
    const char* name;
    void (*prepare)(CameraFollow*);
  };
  const Case cases[] = {
      {"empty target", [](CameraFollow* c) { c->SetTarget(nullptr); }},
      {"stopped", [](CameraFollow* c) { c->StopFollowing(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam->StartFollowing();
    cam->SetTarget(target);
    cam->transform().SetPosition({10, 0, 0});
    c.prepare(cam);
    tw.Step(3);
    EXPECT_TRUE(cam->transform().position() == Vector3(10, 0, 0));
  }
}

TEST_F(Follow, ADestroyedTargetLeavesTheCameraWhereItIs) {
  tw->Destroy(target);
  tw.Step();  // the target goes at the end of this frame
  Vector3 before = cam->transform().position();
  tw.Step(3);
  EXPECT_LT(Distance(cam->transform().position(), before), 1e-2f);
}

TEST_F(Follow, StopFollowingAndAutoStartResumesOneSecondLater) {
  tw.Step();
  cam->StopFollowing();
  cam->StopFollowingAndAutoStart();
  tw.RunFor(0.98f);
  EXPECT_FALSE(cam->following());
  tw.RunFor(0.04f);
  EXPECT_TRUE(cam->following());
}

// A game manager and player manager to raise the two shaking callbacks, and a camera whose
// shake is authored at 0.5 s; frames of 0.125 s keep the countdown exact.
struct Shake : ::testing::Test {
  test::TestWorld tw{0.125};
  GameManager* gm = nullptr;
  PlayerManager* pm = nullptr;
  CameraShake* shake = nullptr;
  Vector3 home{1, 2, 3};

  void SetUp() override {
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    pm = tw->CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    World::BuildScope scope(tw.world());
    GameObject* go = tw->CreateObject("Camera");
    go->transform().SetLocalPosition(home);
    shake = go->AddComponent<CameraShake>();
    shake->shakeDuration = 0.5f;  // authored, before it is created
  }
  // Frames from now on which the camera stands off its home, until the shake ends.
  int ShakenFrames() {
    int n = 0;
    for (int i = 0; i < 100 && shake->shaking(); ++i) {
      tw.Step();
      Vector3 off = shake->transform().localPosition() - home;
      if (shake->shaking()) {
        ++n;
        EXPECT_LE(Magnitude(off), shake->shakeAmount + 1e-4f);
      } else {
        EXPECT_TRUE(shake->transform().localPosition() == home) << "restored";
      }
    }
    return n;
  }
};

// Every shake lasts the authored time, the first and every later one.
TEST_F(Shake, EachShakeLastsTheAuthoredDuration) {
  tw.Step();
  struct Case {
    const char* name;
    void (*raise)(Shake&);
  };
  const Case cases[] = {
      {"life lost", [](Shake& s) { s.pm->LifeLostAction.Invoke(); }},
      {"hit by the boss's sword", [](Shake& s) { s.gm->PlayerHitBySwordAction.Invoke(); }},
      {"called directly", [](Shake& s) { s.shake->Shake(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.raise(*this);
    ASSERT_TRUE(shake->shaking());
    EXPECT_EQ(ShakenFrames(), 4) << "0.5 s at 0.125 s a frame";
  }
  EXPECT_TRUE(tw.Logged("Starting shake"));
  EXPECT_TRUE(tw.Logged("Ending shake"));
}

// The authored length is game time: slow motion stretches a shake in frames, fast play shortens it.
TEST_F(Shake, ItLastsItsAuthoredGameTimeWhateverTheTimeScale) {
  tw.Step();
  struct Case {
    float timeScale;
    int frames;  // of 0.125 s real time
  };
  for (Case c : {Case{0.5f, 8}, Case{2.0f, 2}, Case{1.0f, 4}}) {
    SCOPED_TRACE(c.timeScale);
    Time::SetTimeScale(c.timeScale);
    shake->Shake();
    EXPECT_EQ(ShakenFrames(), c.frames);
  }
}

TEST_F(Shake, SlowerCountdownLastsLonger) {
  tw.Step();
  shake->decreaseFactor = 0.5f;
  shake->Shake();
  EXPECT_EQ(ShakenFrames(), 8);
}

TEST_F(Shake, AShakeDuringAShakeExtendsItAndKeepsTheFirstHome) {
  tw.Step();
  shake->Shake();
  tw.Step(2);
  ASSERT_FALSE(shake->transform().localPosition() == home);
  shake->Shake();  // 0.25 s were left, and the shake adds its quarter-second
  EXPECT_EQ(ShakenFrames(), 4);
  EXPECT_TRUE(shake->transform().localPosition() == home);
  shake->Shake();
  EXPECT_EQ(ShakenFrames(), 4) << "back to the authored length afterwards";
}

TEST_F(Shake, DisabledItNoLongerListens) {
  tw.Step();
  shake->SetEnabled(false);
  pm->LifeLostAction.Invoke();
  gm->PlayerHitBySwordAction.Invoke();
  EXPECT_FALSE(shake->shaking());
}

TEST(CameraMovement, KeysASlideAlongTheCamerasOwnXAxis) {
  struct Case {
    const char* name;
    std::vector<Key> held;
    Vector3 step;  // per frame, in world space, for a camera turned a quarter about y
  };
  const Case cases[] = {
      {"D", {Key::D}, {0, 0, -0.1f}},
      {"A", {Key::A}, {0, 0, 0.1f}},
      {"both cancel", {Key::A, Key::D}, {0, 0, 0}},
      {"neither", {}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld tw{0.02};
    GameObject* go = tw->CreateObject("Camera");
    go->transform().SetRotation(Euler(0, 90, 0));
    go->AddComponent<CameraMovement>();
    for (Key k : c.held) tw.KeyDown(k);
    tw.Step(3);
    EXPECT_LT(Distance(go->transform().position(), c.step * 3.0f), 1e-4f) << go->transform().position().z;
  }
}

}  // namespace
