/*
 * Checks routines, delayed calls and physics ticks by stepping a small test world frame by frame
 * and reading what a component recorded. Waiter's routines store the time or frame at which they
 * resume, or count the points they pass, so a test can tell when control came back. The stored
 * values start at -1, which no resume can produce. Work is started between steps, so frame counts
 * in the tests run from that moment.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Waiter : Component {
  double resumedAt = -1;
  int resumedFrame = -1;
  int steps = 0;
  Routine Wait(float s) {
    co_await WaitForSeconds(s);
    resumedAt = world().clock().time;
    resumedFrame = Time::frameCount();
  }
  Routine WaitReal(float s) {
    co_await WaitRealtime(s);
    resumedAt = world().clock().unscaledTime;
  }
  Routine Child() {
    ++steps;
    co_await NextFrame();
    ++steps;
  }
  Routine Parent() {
    co_await Child();
    ++steps;
    co_await NextFrame();
    ++steps;
  }
  void Delayed() { ++steps; }
};

struct ScaleCase {
  float scale;
  int frames;  // frames of 1/60 s until a 2 s wait in game time resumes
};

class WaitScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WaitScale, GameTimeWaitFollowsTimeScaleRealtimeDoesNot) {
  test::TestWorld tw;
  auto* go = tw->CreateObject("w");
  auto* w = go->AddComponent<Waiter>();
  auto* r = go->AddComponent<Waiter>();
  tw->clock().timeScale = GetParam().scale;
  tw.Step();
  int startFrame = Time::frameCount();
  w->StartRoutine(w->Wait(2.0f));
  r->StartRoutine(r->WaitReal(2.0f));
  // The game-time wait takes 2 s * 60 / scale frames: 120, 240 or 80. Stopping one frame short
  // proves it does not end early.
  tw.Step(GetParam().frames - 1);
  EXPECT_LT(w->resumedFrame, 0);
  tw.Step();
  EXPECT_EQ(w->resumedFrame, startFrame + GetParam().frames);
  // The realtime wait needs 120 frames whatever the scale; the shortest case has run 80, so 130
  // more is enough.
  tw.Step(130);
  EXPECT_NEAR(r->resumedAt, 1.0 / 60 + 2.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Scales, WaitScale,
                         ::testing::Values(ScaleCase{1.0f, 120}, ScaleCase{0.5f, 240}, ScaleCase{1.5f, 80}));

TEST(Routine, NestedRoutineRunsInPlaceAndDeactivationStopsIt) {
  test::TestWorld tw;
  auto* go = tw->CreateObject("w");
  auto* w = go->AddComponent<Waiter>();
  RoutineHandle h = w->StartRoutine(w->Parent());
  EXPECT_EQ(w->steps, 1);
  EXPECT_TRUE(h.running());
  // The child resumes (2) and the parent carries on in the same frame (3), then suspends before
  // its last increment.
  tw.Step();
  EXPECT_EQ(w->steps, 3);
  go->SetActive(false);
  EXPECT_FALSE(h.running());
  go->SetActive(true);
  tw.Step(3);
  EXPECT_EQ(w->steps, 3);
}

TEST(Routine, StopRoutineEndsItAndStartOnInactiveObjectFails) {
  test::TestWorld tw;
  auto* go = tw->CreateObject("w");
  auto* w = go->AddComponent<Waiter>();
  RoutineHandle h = w->StartRoutine(w->Wait(0.1f));
  w->StopRoutine(h);
  tw.RunFor(0.5f);
  EXPECT_LT(w->resumedAt, 0);
  go->SetActive(false);
  EXPECT_FALSE(w->StartRoutine(w->Wait(0.1f)).running());
}

TEST(DelayedCall, RunsOnGameTimeAndIsDroppedOnDestruction) {
  test::TestWorld tw;
  auto* go = tw->CreateObject("w");
  auto* w = go->AddComponent<Waiter>();
  w->Invoke(&Waiter::Delayed, 0.5f, "Delayed");
  EXPECT_TRUE(w->IsInvoking(&Waiter::Delayed));
  // 29 frames are about 0.483 s, just short of the delay; the 30th reaches 0.5 s.
  tw.Step(29);
  EXPECT_EQ(w->steps, 0);
  tw.Step();
  EXPECT_EQ(w->steps, 1);

  w->Invoke(&Waiter::Delayed, 0.5f);
  tw->Destroy(go);
  tw.RunFor(1.0f);  // the object is gone: nothing runs, nothing crashes
}

TEST(Time, PhysicsStepsPerFrameUnderTimeScale) {
  struct Counter : Component {
    int steps = 0;
    void PhysicsTick() override {
      ++steps;
      EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    }
  };
  test::TestWorld tw;
  auto* c = tw->CreateObject("c")->AddComponent<Counter>();
  tw->clock().timeScale = 1.5f;
  tw.Step(60);  // 1.5 s of game time
  EXPECT_EQ(c->steps, 75);
}

}  // namespace
