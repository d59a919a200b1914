/*
 * Checks how swipe vectors become directions and how UserInputTracker passes gestures on to its
 * subscribers. The fixture puts a tracker and a recording listener in a test world of 60 frames a
 * second. Tests feed gestures straight to the tracker, or raise touches that reach it through
 * InputSystem, then step the world and compare what the listener heard. Swipes arrive inside the
 * handler call, while taps and repeats need stepped frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/input/HVutils.h"
#include "src/input/InputSystem.h"
#include "src/input/UserInputTracker.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

using Dir = HVutils::SwipeDirectionType;

// Being a Component lets it sit on a game object and be destroyed with it; the interface is what
// Subscribe takes. Calls are kept in order, duplicates included.
struct RecordingTracker : Component, ITrackerInterface {
  std::vector<InputType> heard;
  void CompareAction(InputType type) override { heard.push_back(type); }
};

TEST(HVutilsTest, DominantAxisDecidesAndTiesAreVertical) {
  struct Case {
    const char* name;
    Vector2 from, to;
    Dir expected;
  };
  // The larger absolute difference picks the axis: (100, 50) goes right, (50, 100) goes up. Equal
  // parts such as (-50, -50) fall to the vertical axis, and a zero difference counts as down.
  const Case cases[] = {
      {"mostly right", {100, 100}, {200, 150}, Dir::right},
      {"mostly up", {100, 100}, {150, 200}, Dir::up},
      {"diagonal down-left, equal parts", {100, 100}, {50, 50}, Dir::down},
      {"diagonal up-right, equal parts", {100, 100}, {150, 150}, Dir::up},
      {"left", {300, 100}, {100, 120}, Dir::left},
      {"down", {100, 300}, {110, 100}, Dir::down},
      {"zero length", {100, 100}, {100, 100}, Dir::down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HVutils::GetSwipeType(c.from, c.to), c.expected);
  }
}

struct TrackerFixture : ::testing::Test {
  test::TestWorld tw{1.0 / 60.0};
  UserInputTracker* tracker = nullptr;
  RecordingTracker* listener = nullptr;

  void SetUp() override {
    tracker = tw->CreateObject("Tracker")->AddComponent<UserInputTracker>();
    tracker->waitTime = 0.25f;
    listener = tw->CreateObject("Listener")->AddComponent<RecordingTracker>();
    tracker->Subscribe(listener);
  }
  // Frames until the listener hears something new (at most limit).
  int FramesToNextNotification(int limit = 120) {
    // Only notifications made during the stepped frames count, since earlier ones are already in
    // this size. The result is 1 for the very next frame and -1 when the limit passes in silence.
    const size_t before = listener->heard.size();
    for (int i = 1; i <= limit; ++i) {
      tw.Step();
      if (listener->heard.size() > before) return i;
    }
    return -1;
  }
};

TEST_F(TrackerFixture, ASwipeIsSentAtOnceThenEveryWaitTimeUntilTheTouchEnds) {
  tw.Step();
  tracker->HandleSwipeGesture({100, 100}, {200, 150});
  EXPECT_EQ(listener->heard, std::vector<InputType>{InputType::SwipeRight});
  // The timer runs from the last timed notification: 16 frames is the first count above 0.25 s.
  FramesToNextNotification();
  // The unchecked call above uses up a first interval that may be partly spent when the swipe
  // arrives, so this one measures a full interval.
  EXPECT_EQ(FramesToNextNotification(), 16);
  EXPECT_EQ(FramesToNextNotification(), 16);
  for (InputType t : listener->heard) EXPECT_EQ(t, InputType::SwipeRight);

  tracker->TouchEnd();
  // 120 frames are 2 s, eight wait times, so a repeat that survived the touch end would be heard.
  EXPECT_EQ(FramesToNextNotification(120), -1);
  // Every notification is traced, re-notifications included.
  ASSERT_EQ(tw.Events("tracker").size(), listener->heard.size());
  EXPECT_EQ(tw.Events("tracker")[0]["input"], "SwipeRight");
}

TEST_F(TrackerFixture, APendingTapIsSentOnlyByTheTimer) {
  tw.Step();
  tracker->HandleTapGesture();
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_GT(FramesToNextNotification(), 0);
  EXPECT_EQ(listener->heard, std::vector<InputType>{InputType::TapTap});
}

TEST_F(TrackerFixture, ATrackerRegisteredTwiceHearsTwiceUntilUnregisteredOnce) {
  auto* other = tw->CreateObject("Other")->AddComponent<RecordingTracker>();
  tracker->Subscribe(other);
  tracker->Subscribe(listener);  // now: listener, other, listener
  tracker->HandleSwipeGesture({100, 100}, {150, 200});
  EXPECT_EQ(listener->heard.size(), 2u);
  EXPECT_EQ(other->heard.size(), 1u);

  // One registration remains, so the next swipe adds a single SwipeDown to the two SwipeUps.
  tracker->Unsubscribe(listener);  // the first occurrence goes: other, listener
  EXPECT_EQ(tracker->Trackers(), (std::vector<ITrackerInterface*>{other, listener}));
  tracker->HandleSwipeGesture({100, 100}, {50, 50});
  EXPECT_EQ(listener->heard, (std::vector<InputType>{InputType::SwipeUp, InputType::SwipeUp, InputType::SwipeDown}));

  // A destroyed tracker is skipped, not called.
  Destroy(&other->gameObject());
  tw.Step();
  tracker->HandleSwipeGesture({300, 100}, {100, 100});
  EXPECT_EQ(listener->heard.back(), InputType::SwipeLeft);
  EXPECT_EQ(tracker->Trackers(), std::vector<ITrackerInterface*>{listener});
}

TEST_F(TrackerFixture, ASwipeThroughTheTouchReaderIsClearedWhenTheTouchEnds) {
  auto* input = tw->CreateObject("Input")->AddComponent<InputSystem>();
  (void)input;
  tw.Step();  // both start; the tracker subscribes to the reader
  tw.TouchBegan({500, 900});
  tw.Step();
  tw.TouchEnded({520, 1300});  // a finished swipe up: reported, then the touch end
  tw.Step();
  EXPECT_EQ(listener->heard, std::vector<InputType>{InputType::SwipeUp});
  EXPECT_EQ(tracker->m_userInput, UserInputTracker::UserInput::none);
  // One second spans four wait times; an input still held would be repeated here.
  tw.RunFor(1.0f);
  EXPECT_EQ(listener->heard.size(), 1u);
}

}  // namespace
