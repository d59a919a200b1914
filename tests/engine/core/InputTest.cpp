// The input model: raw queued events become one record per finger per frame.
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The phase's number is the index, so the names must follow the order of TouchPhase, and a phase
// beyond the fifth would read past the array.
const char* PhaseName(TouchPhase p) {
  static const char* kNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
  return kNames[static_cast<int>(p)];
}

// "id:phase" for each touch of the current frame, in order of arrival.
std::string Touches(World& w) {
  std::string s;
  for (const Touch& t : w.input().touches()) s += std::to_string(t.fingerId) + ":" + PhaseName(t.phase) + " ";
  // Drops the space after the last touch; the check is needed because pop_back on an empty string
  // is undefined, and a frame without touches gives one.
  if (!s.empty()) s.pop_back();
  return s;
}

TEST(InputModel, PhasesDeltasAndOrderOfArrival) {
  test::TestWorld tw(0.1f);
  struct Step {
    std::function<void(test::TestWorld&)> queue;
    const char* touches;
  };
  // Each row queues events, steps one frame and compares that frame's touches. Finger 3 stays
  // ahead of finger 0 because it came down first; ids don't sort the list. In the fifth row finger
  // 0 "moves" to where it already is, which counts as stationary. An ended or cancelled touch is
  // listed for that one frame and is gone in the next.
  const Step steps[] = {
      {[](auto& t) { t.TouchBegan({100, 200}, 3); }, "3:began"},
      {[](auto& t) { t.TouchMoved({110, 190}, 3); }, "3:moved"},
      {[](auto&) {}, "3:stationary"},
      {[](auto& t) { t.TouchBegan({500, 500}, 0); }, "3:stationary 0:began"},
      {[](auto& t) { t.TouchEnded({120, 180}, 3); t.TouchMoved({500, 500}, 0); }, "3:ended 0:stationary"},
      {[](auto& t) { t.TouchCancelled(0); }, "0:cancelled"},
      {[](auto&) {}, ""},
  };
  int i = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(i++);
    s.queue(tw);
    tw.Step();
    EXPECT_EQ(Touches(tw.world()), s.touches);
  }
}

TEST(InputModel, TouchRecordCarriesDeltasAndTimes) {
  test::TestWorld tw(0.1f);
  tw.TouchBegan({100, 200});
  tw.Step();
  const Touch began = tw->input().GetTouch(0);
  EXPECT_EQ(began.position, Vector2(100, 200));
  EXPECT_EQ(began.deltaPosition, Vector2(0, 0));
  EXPECT_EQ(began.tapCount, 1);
  // Two idle frames pass before the move, and each gives the finger a stationary record. That is
  // why deltaTime below is one frame of 0.1 and not 0.3, while deltaPosition is (130 - 100, 160 -
  // 200) = (30, -40).
  tw.Step(2);
  tw.TouchMoved({130, 160});
  tw.Step();
  const Touch moved = tw->input().GetTouch(0);
  EXPECT_EQ(moved.phase, TouchPhase::Moved);
  EXPECT_EQ(moved.deltaPosition, Vector2(30, -40));
  EXPECT_NEAR(moved.deltaTime, 0.1f, 1e-5f);  // since this finger's previous record
  tw.TouchEnded({140, 160});
  tw.Step();
  EXPECT_EQ(tw->input().GetTouch(0).phase, TouchPhase::Ended);
  // Lifting carries a movement of its own: from x 130 to x 140 is 10.
  EXPECT_EQ(tw->input().GetTouch(0).deltaPosition, Vector2(10, 0));
}

TEST(InputModel, OnePhaseChangePerFrameSoAQuickTapStillShowsBothEnds) {
  test::TestWorld tw;
  // All three events are queued before the first step. Finger 0 takes one phase change per frame,
  // so the rest wait in the queue and come out over the next two steps.
  tw.TouchBegan({10, 10});
  tw.TouchEnded({10, 10});
  tw.TouchBegan({20, 20});
  tw.Step();
  EXPECT_EQ(Touches(tw.world()), "0:began");
  tw.Step();
  EXPECT_EQ(Touches(tw.world()), "0:ended");
  tw.Step();
  EXPECT_EQ(Touches(tw.world()), "0:began");
  // The position belongs to the second touch, so a waiting event keeps its own coordinates.
  EXPECT_EQ(tw->input().GetTouch(0).position, Vector2(20, 20));
}

TEST(InputModel, PrimaryPointerFollowsFingerZero) {
  test::TestWorld tw;
  tw.TouchBegan({5, 5}, 1);  // not the primary finger
  tw.Step();
  EXPECT_FALSE(Input::GetMouseButton(0));
  tw.TouchBegan({300, 400}, 0);
  tw.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(300, 400, 0));
  tw.TouchMoved({310, 400}, 0);
  tw.Step();
  // Down holds for the one frame of the press; the button itself is still held.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(310, 400, 0));
  tw.TouchEnded({320, 400}, 0);
  tw.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // In the frame of the lift, Up is true and held is already false, so the two don't overlap.
  EXPECT_FALSE(Input::GetMouseButton(0));
  tw.Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(320, 400, 0));  // stays where it was lifted
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST(InputModel, CancelAllEndsEveryDownFinger) {
  test::TestWorld tw;
  tw.TouchBegan({1, 1}, 0);
  tw.TouchBegan({2, 2}, 1);
  tw.Step();
  // The cancel goes through the queue like any other event and shows after the next step.
  tw->input().QueueCancelAllFingers();
  tw.Step();
  EXPECT_EQ(Touches(tw.world()), "0:cancelled 1:cancelled");
  EXPECT_FALSE(tw->input().FingerIsDown(0));
}

TEST(InputModel, KeysPressedHeldReleasedAndNames) {
  test::TestWorld tw;
  struct Frame {
    bool down, held, up;
  };
  tw.KeyDown(Key::T);
  tw.Step();
  // One row per frame, starting with the frame of the press. The release is queued after row 1 has
  // been checked, so row 2 is the first to see it.
  const Frame expected[] = {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Input::GetKeyDown(Key::T), expected[i].down);
    EXPECT_EQ(Input::GetKey(Key::T), expected[i].held);
    EXPECT_EQ(Input::GetKeyUp(Key::T), expected[i].up);
    if (i == 1) tw.KeyUp(Key::T);
    tw.Step();
  }
  // Down and up in one frame: pressed this frame, released the next.
  tw.KeyDown(Key::Space);
  tw.KeyUp(Key::Space);
  tw.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  // Nothing new is queued here; this step delivers the release held back from the frame before.
  tw.Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));

  // Lookup ignores case, as "t" and "space" show, and an unknown name gives Key::None.
  const std::pair<const char*, Key> names[] = {{"T", Key::T}, {"t", Key::T}, {"1", Key::Alpha1}, {"F3", Key::F3},
                                               {"space", Key::Space}, {"Escape", Key::Escape}, {"Nope", Key::None}};
  for (const auto& [name, key] : names) EXPECT_EQ(KeyFromName(name), key) << name;
  EXPECT_EQ(KeyFromName(KeyName(Key::LeftArrow)), Key::LeftArrow);
}

}  // namespace
