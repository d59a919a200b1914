/*
 * Drives tweens and sequences in a test world whose clock moves by fixed frames, then compares the
 * animated floats with values worked out from elapsed time. A test usually makes its tweens first,
 * steps the world to a chosen moment and reads the value there. Tweens reach the values through
 * getter and setter lambdas holding pointers or references to locals. The cases cover time scale,
 * loops, delays, ids, targets, default settings and the transform shortcuts.
 */
#include "engine/animation/Tween.h"

#include <gtest/gtest.h>

#include "engine/animation/TweenSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Frames of 1/50 s keep game times exact in float.
constexpr float kFrame = 0.02f;

// Both lambdas capture this, so a Value must stay at the same address while its tween runs. The
// linear ease makes expected values simple proportions of elapsed time.
struct Value {
  float x = 0;
  ValueTween<float>& To(float to, float duration) {
    auto& t = Tweens::To([this] { return x; }, [this](const float& v) { x = v; }, to, duration);
    t.SetEase(Ease::Linear);
    return t;
  }
};

// Adds nothing to Component; it lets a tween be bound to a component instead of a whole object.
struct Holder : Component {};

// Frame times add up with float error, so "at t" means within a hair of it.
void RunToGameTime(test::TestWorld& tw, double t) {
  while (tw->clock().time < t - 1e-4) tw.Step();
}

TEST(Tween, SequenceFollowsGameTimeUnderTimeScaleTwo) {
  test::TestWorld tw(kFrame);
  // Each 0.02 s step now advances game time by 0.04 s, so 2.0 s of game time take 50 steps.
  tw->clock().timeScale = 2;
  Value v;
  int completed = 0;
  double completedAt = -1;
  Sequence& s = Tweens::MakeSequence();
  // Both tweens are made while x is 0, yet the second must start from the 10 that the first leaves
  // behind, so its start value has to be read when its turn comes.
  s.Append(v.To(10, 1)).AppendInterval(0.5f).Append(v.To(0, 0.5f));
  s.OnComplete([&] {
    ++completed;
    completedAt = tw->clock().time;
  });
  EXPECT_FLOAT_EQ(s.duration(), 2.0f);

  // Times must ascend, since the clock only runs forward. The way back starts at 1.5 s, so at 1.76
  // s it is 0.26 / 0.5 = 52% done and x is 10 * 0.48 = 4.8.
  struct Point {
    double gameTime;
    float x;
  } points[] = {{0.4, 4}, {1.0, 10}, {1.2, 10}, {1.48, 10}, {1.76, 4.8f}, {2.0, 0}};
  for (const Point& p : points) {
    RunToGameTime(tw, p.gameTime);
    EXPECT_NEAR(v.x, p.x, 1e-3) << "at game time " << p.gameTime;
  }
  // Two seconds of game time are one real second at scale 2.
  EXPECT_NEAR(tw->clock().unscaledTime, 1.0, 1e-4);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(completedAt, 2.0, 1e-4);
  // Further frames show that a finished sequence neither completes twice nor stays in the playing
  // count.
  tw.Step(10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST(Tween, RealTimeTweenIgnoresTimeScale) {
  test::TestWorld tw(kFrame);
  tw->clock().timeScale = 0;
  Value v;
  // Game time stands still at scale 0, so only real time can move this tween: 25 steps of 0.02 s
  // give 0.5 s.
  v.To(1, 1).SetUpdate(true);
  tw.Step(25);
  EXPECT_NEAR(v.x, 0.5f, 1e-4);
}

TEST(Tween, MadeDuringAFrameEndsItsDurationLater) {
  test::TestWorld tw(kFrame);
  tw.Step(3);
  // Makes its tween from inside the fourth frame's Tick, when the clock reads 0.08 s. The end must
  // fall at 0.18 s, so the frame that creates the tween must not count towards its duration. Both
  // pointers have to be set before the world is stepped.
  struct Maker : Component {
    Value* v;
    double* end;
    void Tick() override {
      if (Time::frameCount() != 4) return;
      v->To(1, 0.1f).OnComplete([this] { *end = world().clock().time; });
    }
  };
  Value v;
  double end = -1;
  auto* m = tw->CreateObject("maker")->AddComponent<Maker>();
  m->v = &v;
  m->end = &end;
  tw.Step(10);
  EXPECT_NEAR(end, 0.08 + 0.1, 1e-4);  // made at 0.08 s
}

// One looping run of a one-second tween from 0 to 1, looked at once at game time at. In the second
// yoyo loop 1.3 s means 0.3 s of the way back, so 0.7; a loops value of -1 repeats without end.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  double at;
  float expected;
  bool complete;
};

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(TweenLoops, PositionAndCompletion) {
  const LoopCase& c = GetParam();
  test::TestWorld tw(kFrame);
  Value v;
  bool done = false;
  v.To(1, 1).SetLoops(c.loops, c.type).OnComplete([&] { done = true; });
  RunToGameTime(tw, c.at);
  EXPECT_NEAR(v.x, c.expected, 1e-3);
  EXPECT_EQ(done, c.complete);
}

// The lambda turns each case name into part of the test name, so names must be unique and usable
// as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenLoops,
    ::testing::Values(LoopCase{"RestartSecondLoop", 3, LoopType::Restart, 1.3, 0.3f, false},
                      LoopCase{"YoyoSecondLoopGoesBack", 3, LoopType::Yoyo, 1.3, 0.7f, false},
                      LoopCase{"RestartEndsAtTheEnd", 3, LoopType::Restart, 3.5, 1.0f, true},
                      LoopCase{"YoyoEvenCountEndsAtTheStart", 2, LoopType::Yoyo, 2.5, 0.0f, true},
                      LoopCase{"ForeverNeverCompletes", -1, LoopType::Restart, 100.4, 0.4f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, LoopingSequenceRestartsFromItsFirstTweenEveryLoop) {
  // A stroke out, a hold, a quick snap back, for ever: the snap is never skipped even
  // though it is shorter than a frame.
  test::TestWorld tw(1.0f / 60.0f);
  Value v;
  Sequence& s = Tweens::MakeSequence();
  // One loop lasts 0.5 + 1.0 + 0.005 = 1.505 s, and the last tween fits inside a single 1/60 s
  // frame.
  s.Append(v.To(100, 0.5f)).AppendInterval(1.0f).Append(v.To(0, 0.005f));
  s.SetLoops(-1).SetId("SwipeSequence");
  // A pass runs 1.55 s against a loop of 1.505 s, so the checks drift about 0.045 s later each
  // time. In the fourth pass the first check falls near 1.385 s, still within the hold that ends
  // at 1.5 s.
  for (int loop = 0; loop < 4; ++loop) {
    tw.RunFor(1.25f);
    EXPECT_NEAR(v.x, 100, 1e-3) << "holding in loop " << loop;
    tw.RunFor(0.3f);
    EXPECT_GT(v.x, 0) << "stroking again in loop " << loop + 1;
    // The bound is 61, so an x still stuck at the held 100 would fail here.
    EXPECT_LT(v.x, 100 * 0.3f / 0.5f + 1);
    RunToGameTime(tw, (loop + 1) * 1.505);
  }
  EXPECT_TRUE(Tweens::IsTweening(TweenId{std::string("SwipeSequence")}));
}

TEST(Tween, KillByIdStopsOnlyThoseMidFlight) {
  test::TestWorld tw(kFrame);
  Value a, b, c;
  bool aDone = false;
  a.To(1, 1).SetId("SwipeSequence").OnComplete([&] { aDone = true; });
  Sequence& s = Tweens::MakeSequence();
  s.Append(b.To(1, 1)).SetId("SwipeSequence");
  c.To(1, 1).SetId(7);
  tw.RunFor(0.5f);
  // The count is two: the single tween and the sequence, with the tween inside the sequence not
  // counted separately.
  EXPECT_EQ(Tweens::Kill("SwipeSequence"), 2);
  EXPECT_EQ(Tweens::Kill("SwipeSequence"), 0);
  float aAtKill = a.x, bAtKill = b.x;
  tw.RunFor(1);
  EXPECT_FLOAT_EQ(a.x, aAtKill);
  EXPECT_FLOAT_EQ(b.x, bAtKill);
  EXPECT_NEAR(aAtKill, 0.5f, 1e-3);
  EXPECT_FALSE(aDone);
  EXPECT_FLOAT_EQ(c.x, 1);  // an int id is a different id
}

TEST(Tween, KillWithCompleteJumpsToTheEnd) {
  test::TestWorld tw(kFrame);
  Value v;
  bool done = false;
  // The handle is kept by value, so it can still be asked about after the tween has ended.
  TweenHandle h = v.To(5, 1).SetId(3).OnComplete([&] { done = true; }).handle();
  tw.Step(5);
  EXPECT_TRUE(Tweens::IsActive(h));
  // Only 0.1 s has passed, so x is near 0.5. The jump to 5 and the callback both happen inside
  // Kill, as no step follows before the checks.
  EXPECT_EQ(Tweens::Kill(TweenId{3}, true), 1);
  EXPECT_FLOAT_EQ(v.x, 5);
  EXPECT_TRUE(done);
  EXPECT_FALSE(Tweens::IsActive(h));
}

TEST(Tween, DestroyedTargetEndsTheTweenInactiveTargetPausesIt) {
  test::TestWorld tw(kFrame);
  auto* go = tw->CreateObject("marker");
  auto* holder = go->AddComponent<Holder>();
  Value v, w;
  bool done = false;
  v.To(1, 1).SetTarget(holder).OnComplete([&] { done = true; });
  Sequence& s = Tweens::MakeSequence();
  s.Append(w.To(1, 1).SetTarget(go));  // a target inside a sequence bounds the sequence
  tw.RunFor(0.2f);
  // The 0.5 s spent inactive must not count: 0.2 s before and 0.2 s after give 0.4.
  go->SetActive(false);
  tw.RunFor(0.5f);
  EXPECT_NEAR(v.x, 0.2f, 1e-3);
  go->SetActive(true);
  tw.RunFor(0.2f);
  EXPECT_NEAR(v.x, 0.4f, 1e-3);
  Destroy(go);
  tw.Step();
  // Read after the step that follows Destroy, so the later comparison covers only time when the
  // target is gone. Ending this way does not run OnComplete.
  const float left = v.x;
  tw.RunFor(2);
  EXPECT_FLOAT_EQ(v.x, left);
  EXPECT_LT(w.x, 1);
  EXPECT_FALSE(done);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST(Tween, DelayWaitsThenStartsFromTheValueAtThatTime) {
  test::TestWorld tw(kFrame);
  Value v;
  v.To(10, 1).SetDelay(0.5f);
  tw.RunFor(0.4f);
  EXPECT_FLOAT_EQ(v.x, 0);
  v.x = 4;  // moved by someone else before the tween starts
  tw.RunFor(0.6f);
  // Half a second into the tween, x is halfway from 4 to 10, which is 7. A start value captured at
  // creation would have given 5.
  EXPECT_NEAR(v.x, 4 + 6 * 0.5f, 1e-3);
}

TEST(Tween, EasesShapeTheProgress) {
  // The quadratic cases follow from the curves: 0.5 squared is 0.25, its mirror is 0.75, and 2 *
  // 0.25 squared is 0.125.
  struct Case {
    Ease ease;
    float at, expected;
  } cases[] = {{Ease::Linear, 0.5f, 0.5f},   {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
               {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::OutBack, 1, 1},   {Ease::InBack, 0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.at), c.expected, 1e-5);
  // Back overshoots past the end before settling.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.6f), 1.0f);
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
}

TEST(Tween, InitOnceSetsTheDefaultEaseSecondCallIsHarmless) {
  test::TestWorld tw(kFrame);
  Value v;
  // Calls Tweens::To directly because Value::To would set a linear ease and hide the default being
  // tested.
  auto& before = Tweens::To([&] { return v.x; }, [&](const float& x) { v.x = x; }, 1, 1);
  EXPECT_TRUE(Tweens::Init(TweenSettings{64, Ease::Linear}));
  EXPECT_FALSE(Tweens::Init());
  // Checked after the second Init, whose default settings must not replace the linear ease from
  // the first.
  EXPECT_EQ(tw->System<TweenSystem>().settings().defaultEase, Ease::Linear);
  Value w;
  Tweens::To([&] { return w.x; }, [&](const float& x) { w.x = x; }, 1, 1);
  tw.RunFor(0.5f);
  EXPECT_NEAR(w.x, 0.5f, 1e-3);
  EXPECT_NEAR(v.x, 0.75f, 1e-3);  // made before Init: the built-in OutQuad
  EXPECT_TRUE(before.IsActive());
}

TEST(Tween, TransformShortcutsMoveAndScale) {
  test::TestWorld tw(kFrame);
  auto* go = tw->CreateObject("cube");
  DOLocalMove(go->transform(), {2, 0, 0}, 1).SetEase(Ease::Linear);
  // The single number scales all axes: y goes from 1 to 3 and is 2 halfway.
  DOScale(go->transform(), 3, 1).SetEase(Ease::Linear);
  tw.RunFor(0.5f);
  EXPECT_NEAR(go->transform().localPosition().x, 1, 1e-3);
  EXPECT_NEAR(go->transform().localScale().y, 2, 1e-3);
}

}  // namespace
