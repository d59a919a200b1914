/*
 * Exercises the clock and what hangs on it: frame capping, time scale, delayed calls and scene
 * reloads. Each test drives its world by whole frames and compares recorded calls or log entries
 * with the frames in which they were due. Code run through the static Time functions and code run
 * through the world's own clock is expected to see the same state. Reloading is requested from
 * inside a tick, so the order of teardown and rebuild can be observed too.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Caller : Component {
  std::vector<std::string> calls;
  void A() { calls.push_back("A@" + std::to_string(Time::frameCount())); }
  void B() { calls.push_back("B@" + std::to_string(Time::frameCount())); }
};

TEST(Time, OneFrameIsCappedBeforeScaling) {
  test::TestWorld tw;
  tw->clock().timeScale = 0.5f;
  tw->Frame(2.0f);  // a long stall: game time moves by the cap, real time by all of it
  EXPECT_NEAR(tw->clock().deltaTime, tw->clock().maximumDeltaTime * 0.5f, 1e-6f);
  EXPECT_NEAR(tw->clock().unscaledDeltaTime, 2.0f, 1e-6f);
  EXPECT_NEAR(tw->clock().unscaledTime, 2.0, 1e-6);
}

TEST(Time, ScaleZeroFreezesGameTimeRoutinesAndPhysics) {
  struct Probe : Component {
    int steps = 0, resumed = 0;
    void PhysicsTick() override { ++steps; }
    Routine Co_Wait() {
      co_await WaitForSeconds(0.1f);
      ++resumed;
    }
  };
  test::TestWorld tw;
  auto* p = tw->CreateObject("p")->AddComponent<Probe>();
  tw.Step();
  p->StartRoutine(p->Co_Wait());
  Time::SetTimeScale(0);
  // Physics may already have ticked in the first frame, so the frozen stretch is compared with
  // this count and not with zero.
  int stepsBefore = p->steps;
  tw.Step(60);
  EXPECT_EQ(p->steps, stepsBefore);
  EXPECT_EQ(p->resumed, 0);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
  Time::SetTimeScale(1);
  tw.RunFor(0.2f);
  EXPECT_EQ(p->resumed, 1);
  // Each SetTimeScale call above leaves one event, in call order: first 0, then 1.
  const auto traced = tw.Events("timescale");
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0]["value"], 0.0);
  EXPECT_EQ(traced[1]["value"], 1.0);
}

TEST(DelayedCall, RepeatingCallsAndCancellingOneMethod) {
  test::TestWorld tw(0.1f);
  auto* c = tw->CreateObject("c")->AddComponent<Caller>();
  tw.Step();                                 // frame 1, time 0.1
  c->InvokeRepeating(&Caller::A, 0.2f, 0.3f);  // due at 0.3, 0.6, 0.9 ...
  c->Invoke(&Caller::B, 0.2f);
  c->Invoke(&Caller::B, 0.5f);
  EXPECT_TRUE(c->IsInvoking(&Caller::B));
  tw.Step(3);  // frames 2..4, time 0.4
  // Cancels by method, not by call: the first B ran in frame 3, and the second, due at 0.6, is
  // dropped here. A stays pending, which is why the query without an argument is still true.
  c->CancelInvoke(&Caller::B);
  EXPECT_FALSE(c->IsInvoking(&Caller::B));
  EXPECT_TRUE(c->IsInvoking());
  tw.Step(6);  // to frame 10, time 1.0
  EXPECT_EQ(c->calls, (std::vector<std::string>{"A@3", "B@3", "A@6", "A@9"}));
  c->CancelInvoke();
  tw.Step(10);
  EXPECT_EQ(c->calls.size(), 4u);
}

TEST(DelayedCall, ZeroDelayWaitsForALaterFrame) {
  test::TestWorld tw;
  auto* c = tw->CreateObject("c")->AddComponent<Caller>();
  tw.Step();
  c->Invoke(&Caller::A, 0.0f);
  EXPECT_TRUE(c->calls.empty());
  tw.Step();
  EXPECT_EQ(c->calls, (std::vector<std::string>{"A@2"}));
}

TEST(Scene, ReloadTearsDownAndRebuildsAtTheEndOfTheFrame) {
  struct Life : Component {
    std::vector<std::string>* log = nullptr;
    void OnDisable() override { log->push_back("disable"); }
    void OnDestroy() override { log->push_back("destroy"); }
  };
  // Declared before the world and so destroyed after it; a Life hook that runs while the world is
  // torn down still has a valid log to write to.
  std::vector<std::string> log;
  test::TestWorld tw;
  tw->SetSceneBuilder([&](World& w) {
    log.push_back("build");
    w.CreateObject("root")->AddComponent<Life>()->log = &log;
  });
  tw->LoadScene();
  Ref<GameObject> first(tw->Find("root"));
  tw.Step();
  struct Reloader : Component {
    void Tick() override {
      world().ReloadScene();
      EXPECT_NE(world().Find("root"), nullptr);  // still there until the frame ends
    }
  };
  auto* r = tw->CreateObject("reloader")->AddComponent<Reloader>();
  tw.Step(2);  // Start, then the Tick that asks
  // The reloader goes away with the old scene, so it asks only once and the log ends with the
  // second build.
  EXPECT_EQ(log, (std::vector<std::string>{"build", "disable", "destroy", "build"}));
  EXPECT_FALSE(first);
  EXPECT_NE(tw->Find("root"), nullptr);
  EXPECT_EQ(tw->Find("reloader"), nullptr);  // not part of the scene builder
  EXPECT_EQ(tw.Events("scene").size(), 2u);
  EXPECT_EQ(tw->sceneLoads(), 2);
  (void)r;
}

}  // namespace
