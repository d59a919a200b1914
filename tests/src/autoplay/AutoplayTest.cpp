// The bot's two promises about its body: a finger no faster than its speed that changes between
// touching and lifted at most once a frame, and no reaction before the reaction time.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "src/autoplay/Finger.h"
#include "src/autoplay/Perception.h"

using namespace engine;

namespace {

struct EventLog : InputObserver {
  std::vector<std::vector<InputEvent>> frames;
  void OnInputSampled(std::span<const InputEvent> events) override { frames.emplace_back(events.begin(), events.end()); }
};

TEST(AutoplayFinger, NeverOutrunsItsSpeedAndTouchesOrLiftsOnceAFrame) {
  constexpr float kDt = 1.0f / 60, kSpeed = 3000;
  InputState input;
  EventLog log;
  input.SetObserver(&log);
  Finger finger;
  finger.SetSpeed(kSpeed);
  finger.Hold({540, 600});
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      finger.Step(kDt, input);
      input.BeginFrame(i * kDt);
    }
  };
  run(40);
  finger.Stroke({100, 600}, {1000, 600});  // far: several frames of travel each way
  run(60);
  finger.Tap({900, 200});
  run(30);

  Vector2 at{540, 600};  // where the finger starts
  int downs = 0, ups = 0, frames = 0;  // frames since the last event (the air travel is silent)
  for (const auto& frame : log.frames) {
    int changes = 0;
    ++frames;
    for (const InputEvent& e : frame) {
      SCOPED_TRACE(testing::Message() << "event at (" << e.position.x << ", " << e.position.y << ")");
      EXPECT_LE(Distance(e.position, at), kSpeed * kDt * frames + 0.01f);
      at = e.position;
      frames = 0;
      if (e.kind == InputEvent::Kind::FingerDown) ++downs, ++changes;
      if (e.kind == InputEvent::Kind::FingerUp) ++ups, ++changes;
    }
    EXPECT_LE(changes, 1);
  }
  // The hold, the stroke, the hold again, the tap, the hold again: each lifted but the last.
  EXPECT_EQ(downs, 5);
  EXPECT_EQ(ups, 4);
}

TEST(AutoplayPerception, NothingIsActedOnBeforeTheReactionTimeAndACopyFiredAgainStartsAfresh) {
  World world;  // an empty world: the eyes see nothing, the clock still runs
  Perception seen(0.15);
  const double t0 = 2.0;
  for (double t : {t0, t0 + 0.1, t0 + 0.149}) {
    seen.Look(world, t);
    EXPECT_FALSE(seen.Ready(t0)) << "at " << t;
  }
  seen.Look(world, t0 + 0.15);
  EXPECT_TRUE(seen.Ready(t0));

  // First sight is kept while a thing stays in view; a pooled copy fired again (a new heading)
  // or one that left the view and came back is a new sight.
  SightingClock clock;
  const Vector3 toward{0, 0, -20}, back{0, 1, 20};
  EXPECT_EQ(clock.Seen(7, 1.0, toward), 1.0);
  clock.Sweep();
  EXPECT_EQ(clock.Seen(7, 1.1, toward * 1.01f), 1.0);
  clock.Sweep();
  EXPECT_EQ(clock.Seen(7, 1.2, back), 1.2);
  clock.Sweep();
  clock.Sweep();  // not seen in this frame: forgotten
  EXPECT_EQ(clock.Seen(7, 1.4, back), 1.4);
}

}  // namespace
