/*
 * Feeds scripted touches to the input system and compares the calls its listeners receive, in
 * order, with an expected log. Recorder listeners turn each call into a short string, so one list
 * shows which calls came, with what points and in what sequence. Touches are queued on the test
 * world and take effect in the next frame, so a step is needed after each of them. Most touch
 * behaviour is covered by a table of scripts; the separate tests deal with time scale, changes to
 * the listener list, the gates, the single instance, and the cursor and callbacks.
 */
#include "src/input/InputSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Rounds to whole pixels so that the log strings do not depend on float formatting.
std::string Pt(Vector2 p) { return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)); }

// Writes every call it receives into a shared log, prefixed with its name when it has one.
class Recorder : public InputBehaviour {
 public:
  // Has to point at a log before the first call arrives, since Add() writes through it unchecked.
  // Several recorders may share one log, which is how the order between listeners becomes visible.
  std::vector<std::string>* log = nullptr;
  std::string prefix;
  std::function<void(Recorder&)> onTouchBegan;  // runs inside TouchBegan()

  void TouchBegan() override {
    Add("Began()");
    // Runs after the entry is written, so the call stays in the log even when the hook
    // unsubscribes this listener.
    if (onTouchBegan) onTouchBegan(*this);
  }
  void TouchBegan(const Touch&) override { Add("Began(t)"); }
  void TouchStationary(const Touch&) override { Add("Stationary"); }
  void TouchesMoved(const Touch&) override { Add("Moved"); }
  void TouchEnd() override { Add("End()"); }
  void TouchEnd(const Touch&) override { Add("End(t)"); }
  void UpdateTouch(const Touch&) override { Add("Update(t)"); }
  void UpdateNullTouch(Vector3) override { Add("Null"); }
  void HandleTapGesture() override { Add("Tap"); }
  void HandleSwipeGesture(Vector2 a, Vector2 b) override { Add("Swipe(" + Pt(a) + ">" + Pt(b) + ")"); }
  void VirtualRaycast(Vector3 p) override { Add("Raycast(" + Pt({p.x, p.y}) + "," + std::to_string(std::lround(p.z)) + ")"); }

  // Calls that no touch should ever produce.
  void UpdateTouch() override { Add("unexpected"); }
  void UpdateNullTouch() override { Add("unexpected"); }
  void DisableTouch() override { Add("unexpected"); }
  void EnableTouch() override { Add("unexpected"); }
  void CursorMovement(Vector3) override { Add("unexpected"); }

 private:
  // All entries pass through here. A call logged as unexpected appears in no expected list, so it
  // fails whichever comparison sees it.
  void Add(std::string s) { log->push_back(prefix.empty() ? s : prefix + "." + s); }
};

class InputSystemTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  InputSystemTest() : tw(kFrame) {
    input = tw->CreateObject("Input")->AddComponent<InputSystem>();
    recorder = AddRecorder("");
    input->SuscribeBehaviour(recorder);
    // Lets the system start, so that a test's first touch meets a running one.
    tw.Step();  // Start
  }

  Recorder* AddRecorder(std::string prefix) {
    auto* r = tw->CreateObject("Listener")->AddComponent<Recorder>();
    r->log = &log;
    r->prefix = std::move(prefix);
    return r;
  }

  test::TestWorld tw;
  InputSystem* input = nullptr;
  Recorder* recorder = nullptr;
  std::vector<std::string> log;
};

// One scripted step; every input step is followed by one frame.
struct Step {
  // Down, Move, Up and Cancel are touch input and cost a frame each. Wait runs its own number of
  // frames, and the remaining kinds act at once without one. This matters when working out times:
  // Down takes the frame on which the timer stands at 0.
  enum Kind { Down, Move, Up, Cancel, Wait, Mark, Reset, GesturesOff, Disable, SubscribeAgain, UnsubscribeOther };
  Kind kind;
  Vector2 pos{0, 0};
  int finger = 0;
  int frames = 1;  // Wait only
};

struct TouchCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> expected;  // calls after the last Mark (or all calls without one)
  // Optional look at the system's fields after the last step; an empty function is skipped.
  std::function<void(const InputSystem&)> check = {};
};

Step Down(float x, float y, int finger = 0) { return {Step::Down, {x, y}, finger}; }
Step Move(float x, float y, int finger = 0) { return {Step::Move, {x, y}, finger}; }
Step Up(float x, float y, int finger = 0) { return {Step::Up, {x, y}, finger}; }
Step Wait(int frames) { return {Step::Wait, {}, 0, frames}; }
Step Do(Step::Kind k) { return {k}; }

// Times follow from counting frames of 0.02 s after the one that takes Down. In the quick tap,
// Wait(4) and the frame of Up make 5, or 0.1 s. A swipe is judged by horizontal distance, from 10
// px on, and has no time limit, while a tap must be short: the touch held for 0.5 s in place
// yields no gesture.
const std::vector<TouchCase>& TouchCases() {
  static const std::vector<TouchCase> cases = {
      {"quick tap 0.1 s, 5 px",
       {Down(100, 100), Wait(4), Do(Step::Mark), Up(105, 100)},
       {"Tap", "End()", "End(t)"},
       [](const InputSystem& s) {
         EXPECT_FALSE(s.isTouching);
         // A timer of -1 means that no touch is being timed; a touch that has just begun has 0.
         EXPECT_EQ(s.elapsedTime, -1);
         EXPECT_EQ(s.lastTouchLoc, Vector2(105, 100));
       }},
      {"exactly 10 px right is a swipe",
       {Down(100, 100), Do(Step::Mark), Up(110, 100)},
       {"Raycast(100,100,0)", "Swipe(100,100>110,100)", "End()", "End(t)"}},
      {"exactly 10 px up is a tap",
       {Down(100, 100), Do(Step::Mark), Up(100, 110)},
       {"Tap", "End()", "End(t)"}},
      {"held 0.5 s in place: no gesture",
       {Down(100, 100), Wait(25), Do(Step::Mark), Up(100, 100)},
       {"End()", "End(t)"}},
      {"slow 300 px drag over 2 s is a swipe at its end",
       {Down(100, 100), Move(175, 100), Move(250, 100), Move(325, 100), Wait(100), Do(Step::Mark), Up(400, 100)},
       {"Raycast(100,100,0)", "Swipe(100,100>400,100)", "End()", "End(t)"}},
      {"held finger rests",
       {Down(100, 100), Do(Step::Mark), Wait(2)},
       {"Stationary", "Stationary"}},
      {"two fingers: nothing, and the remaining finger 1 is ignored",
       {Down(100, 100), Do(Step::Mark), Down(300, 300, 1), Move(150, 100), Up(150, 100), Move(320, 300, 1),
        Up(320, 300, 1)},
       {}},
      {"end while a second finger is down: no end calls, timer keeps running",
       {Down(100, 100), Do(Step::Mark), Down(300, 300, 1), Up(100, 100), Up(300, 300, 1), Wait(20)},
       {},
       [](const InputSystem& s) {
         EXPECT_TRUE(s.isTouching);
         // Three input steps and Wait(20) follow the first Down, 23 frames or 0.46 s, so the timer
         // passes 0.4 if it kept counting throughout.
         EXPECT_GT(s.elapsedTime, 0.4f);
       }},
      {"gestures off: neither gesture nor end calls",
       {Down(100, 100), Do(Step::GesturesOff), Do(Step::Mark), Up(105, 100)},
       {},
       [](const InputSystem& s) {
         EXPECT_FALSE(s.isTouching);
         // Without gestures the touch flag is cleared but the timer is not set back to -1, so the
         // two must not be taken as equivalent.
         EXPECT_GT(s.elapsedTime, 0);
       }},
      {"cancel ends without gesture or TouchEnd(touch)",
       {Down(100, 100), Do(Step::Mark), {Step::Cancel}},
       {"End()"},
       [](const InputSystem& s) { EXPECT_EQ(s.elapsedTime, -1); }},
      {"ResetPosition ignores touches for 0.7 s, then gestures stay off",
       {Do(Step::Reset), Down(100, 100), Up(100, 100), Wait(31), Down(100, 100), Up(100, 100), Wait(2),
        Down(200, 200), Up(200, 200)},
       {"Began()", "Began(t)"},
       [](const InputSystem& s) {
         // The 0.7 s are 35 frames. The first touch takes frames 1 and 2 and the second 34 and 35,
         // so both are ignored. The third begins in frame 38 and is reported, but its end is
         // silent because gestures are off by then.
         EXPECT_TRUE(s.CanTouch);
         EXPECT_FALSE(s.useGestureBoolen);
         EXPECT_EQ(s.JoystickPosition, Vector3(0, 3, -1));
       }},
      {"subscribing twice keeps one entry",
       {Do(Step::SubscribeAgain), Do(Step::Mark), Down(100, 100)},
       {"Began()", "Began(t)"},
       [](const InputSystem& s) { EXPECT_EQ(s.m_InputBehaviourObjectList.size(), 1u); }},
      {"unsubscribing any listener reopens both gates",
       {Do(Step::Disable), Do(Step::UnsubscribeOther), Do(Step::Mark), Down(100, 100), Up(100, 100)},
       {"Began()", "Began(t)", "Tap", "End()", "End(t)"}},
      // While moving, the start is compared with where the previous touch ended (origin here).
      {"joystick: 20 px right in one frame at speed 1 moves x by 0.6",
       {Down(100, 100), Do(Step::Mark), Move(120, 100)},
       {"Moved", "Update(t)", "Null", "Raycast(100,100,0)", "Swipe(100,100>0,0)"},
       [](const InputSystem& s) {
         // The 20 px are multiplied by 1.5, which gives the magnitude of 30, then by the speed of
         // 1 and the frame time of 0.02, which gives 0.6. Vertical movement goes to z in the same
         // way: 30 px up adds 0.9 in the case below.
         EXPECT_NEAR(s.JoystickPosition.x, 0.6f, 1e-5f);
         EXPECT_FLOAT_EQ(s.JoystickPosition.y, 3);
         EXPECT_FLOAT_EQ(s.JoystickPosition.z, -1);
         EXPECT_FLOAT_EQ(s.magnitude, 30);
       }},
      {"moves are taps while the previous touch ended at this start",
       {Down(100, 100), Up(100, 100), Down(100, 100), Do(Step::Mark), Move(100, 130)},
       {"Moved", "Update(t)", "Null", "Tap"},
       [](const InputSystem& s) { EXPECT_NEAR(s.JoystickPosition.z, -1 + 30 * 1.5f * 0.02f, 1e-5f); }},
  };
  return cases;
}

TEST_F(InputSystemTest, TouchCases) {
  for (const TouchCase& c : TouchCases()) {
    SCOPED_TRACE(c.name);
    test::TestWorld world(kFrame);
    auto* sys = world->CreateObject("Input")->AddComponent<InputSystem>();
    std::vector<std::string> calls;
    auto* rec = world->CreateObject("Listener")->AddComponent<Recorder>();
    rec->log = &calls;
    // Left unsubscribed on purpose; it shares the log, so a call reaching it by mistake would show
    // up as an extra entry.
    auto* other = world->CreateObject("Other")->AddComponent<Recorder>();
    other->log = &calls;
    sys->SuscribeBehaviour(rec);
    world.Step();
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::Down: world.TouchBegan(s.pos, s.finger); break;
        case Step::Move: world.TouchMoved(s.pos, s.finger); break;
        case Step::Up: world.TouchEnded(s.pos, s.finger); break;
        case Step::Cancel: world.TouchCancelled(s.finger); break;
        // From here on the branches use continue, which skips the frame after the switch and goes
        // to the next step. A new kind that queues touch input has to use break instead, or its
        // touch would wait for a later frame.
        case Step::Wait: world.Step(s.frames); continue;
        case Step::Mark: calls.clear(); continue;
        case Step::Reset: sys->ResetPosition(); continue;
        case Step::GesturesOff: sys->useGestureBoolen = false; continue;
        case Step::Disable: sys->DisableInteraction(); continue;
        case Step::SubscribeAgain: sys->SuscribeBehaviour(rec); continue;
        // This listener is not in the list, so nothing is removed; what counts is that the call
        // reopens the gates closed by DisableInteraction().
        case Step::UnsubscribeOther: sys->UnsuscribeBehaviour(other); continue;
      }
      world.Step();
    }
    EXPECT_EQ(calls, c.expected);
    if (c.check) c.check(*sys);
  }
}

// The tap window is game time: in the walk's slow motion of 1.5, a touch held 0.15 s of real
// time lasts 0.225 s of game time, past the 0.2 s threshold, and is no tap.
TEST(InputSystemTime, TheTapWindowIsMeasuredInGameTime) {
  struct Case {
    float timeScale;
    bool tap;
  };
  for (Case c : {Case{1.0f, true}, Case{1.5f, false}}) {
    SCOPED_TRACE(c.timeScale);
    test::TestWorld tw(0.025);
    auto* sys = tw->CreateObject("Input")->AddComponent<InputSystem>();
    std::vector<std::string> calls;
    auto* rec = tw->CreateObject("Listener")->AddComponent<Recorder>();
    rec->log = &calls;
    sys->SuscribeBehaviour(rec);
    tw.Step();
    Time::SetTimeScale(c.timeScale);
    tw.TouchBegan({100, 100});
    // The first of these frames begins the touch with the timer at 0. The other five and the frame
    // of the end add 6 x 0.025 s, which is 0.15 s at scale 1 and 0.225 s at scale 1.5.
    tw.Step(6);  // six frames of 0.025 s: 0.15 s of real time when it ends
    tw.TouchEnded({100, 100});
    tw.Step();
    EXPECT_NEAR(sys->elapsedTime, -1, 0) << "the touch ended";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Tap"), c.tap ? 1 : 0);
  }
}

TEST_F(InputSystemTest, ListenersRunInSubscriptionOrderAndSelfRemovalSkipsTheNext) {
  Recorder* a = AddRecorder("A");
  Recorder* b = AddRecorder("B");
  Recorder* c = AddRecorder("C");
  // Removes the fixture's listener, whose entries carry no prefix and would otherwise mix with
  // those of A, B and C.
  input->UnsuscribeBehaviour(recorder);
  for (Recorder* r : {a, b, c}) input->SuscribeBehaviour(r);
  // B leaves the list while the system is still walking through it, which moves C one place
  // forward.
  b->onTouchBegan = [this](Recorder& self) { input->UnsuscribeBehaviour(&self); };

  tw.TouchBegan({100, 100});
  tw.Step();
  // B's pair is delivered whole; C shifted into B's slot and misses this pass.
  EXPECT_EQ(log, (std::vector<std::string>{"A.Began()", "A.Began(t)", "B.Began()", "B.Began(t)"}));

  log.clear();
  // The move is 5 px upwards, yet a swipe is expected: the start at x 100 is compared with the
  // previous end at x 0, a distance of 100 px.
  tw.TouchMoved({100, 100 + 5});
  tw.Step();
  // Each call reaches every listener before the next call starts.
  EXPECT_EQ(log, (std::vector<std::string>{"A.Moved", "C.Moved", "A.Update(t)", "C.Update(t)", "A.Null", "C.Null",
                                           "A.Raycast(100,100,0)", "A.Swipe(100,100>0,0)", "C.Raycast(100,100,0)",
                                           "C.Swipe(100,100>0,0)"}));
}

TEST_F(InputSystemTest, DestroyedListenersAreSkipped) {
  Recorder* gone = AddRecorder("Gone");
  input->SuscribeBehaviour(gone);
  // Destroyed without unsubscribing first, so the system has to notice by itself that the listener
  // is gone. The frame after it completes the destruction before any touch is sent.
  tw->Destroy(&gone->gameObject());
  tw.Step();
  log.clear();
  tw.TouchBegan({100, 100});
  tw.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Began()", "Began(t)"}));
}

TEST_F(InputSystemTest, TouchEndActionReopensTouchButTheSystemNeverRaisesIt) {
  int disables = 0;
  input->DisableAction.Add([&] { ++disables; });
  input->SuscribeBehaviour(recorder);  // a second subscription adds no second handler
  // Differs in height from the joystick's own 3, so returning to idle cannot be confused with a
  // joystick that was merely moved back.
  input->JoystickIdlePosition = {0, 2, -1};

  tw.TouchBegan({100, 100});
  tw.Step();
  tw.TouchMoved({140, 100});
  tw.Step();
  tw.TouchEnded({140, 100});
  tw.Step();
  EXPECT_EQ(disables, 0);
  // Ending the touch leaves the joystick where the move took it; going back to idle depends on the
  // action below.
  EXPECT_NE(input->JoystickPosition, input->JoystickIdlePosition);

  input->CanTouch = false;
  recorder->TouchEndAction.Invoke();
  // Exactly one, although the recorder was subscribed twice; a second handler would raise the
  // count to 2.
  EXPECT_EQ(disables, 1);
  EXPECT_TRUE(input->CanTouch);
  EXPECT_EQ(input->JoystickPosition, input->JoystickIdlePosition);
}

TEST_F(InputSystemTest, TouchBeganCapturesAuthoredSpeedAndRaisesTouchAction) {
  int began = 0;
  input->TouchAction.Add([&] { ++began; });
  input->JoystickSpeed = 7;  // a listener may slow the joystick; each touch restores the authored gain
  tw.TouchBegan({50, 60});
  tw.Step();
  EXPECT_EQ(began, 1);
  // Back at the authored 1 instead of the 7 set before the touch, so a change of speed lasts no
  // longer than until the next touch begins.
  EXPECT_FLOAT_EQ(input->JoystickSpeed, 1);
  EXPECT_EQ(input->initTouchLoc, Vector2(50, 60));
  EXPECT_EQ(input->touchGlobal.position, Vector2(50, 60));
  EXPECT_EQ(input->elapsedTime, 0);
}

TEST_F(InputSystemTest, GatesStopEverythingIncludingTheTimer) {
  // A touch is begun first so that the timer is running; otherwise an unchanged timer would prove
  // nothing.
  tw.TouchBegan({100, 100});
  tw.Step();
  // Each gate is closed on its own and opened again at the end of its pass, which shows that
  // either one is enough to stop the system.
  for (bool* gate : {&input->CanTouch, &input->EnableInputSystem}) {
    *gate = false;
    log.clear();
    float before = input->elapsedTime;
    tw.TouchMoved({100, 160});
    // Three frames would add 0.06 s to a running timer, which the exact comparison below would
    // catch.
    tw.Step(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(input->elapsedTime, before);
    *gate = true;
  }
}

TEST_F(InputSystemTest, FirstSystemIsTheInstance) {
  EXPECT_EQ(InputSystem::instance, input);
  auto* second = tw->CreateObject("Input2")->AddComponent<InputSystem>();
  EXPECT_EQ(InputSystem::instance, input);
  tw->Destroy(&input->gameObject());
  // The destruction takes effect with this frame. Afterwards the instance is null: the second
  // system does not move up into the place of the first.
  tw.Step();
  EXPECT_EQ(InputSystem::instance, nullptr);
  (void)second;
}

TEST_F(InputSystemTest, CursorAndCallbacks) {
  // These calls come before any handler or cursor is set, so they cover the empty case; the same
  // functions are called again further down with both in place.
  input->InvokePositionAction({1, 2, 3});  // no handlers: nothing happens
  input->InvokeInstructionAction("none");
  input->EnableCursor();  // no cursor: nothing happens
  input->ResetPosition();

  GameObject* cursor = tw->CreateObject("Cursor");
  input->canvasCursor = cursor;
  input->orgionalcursorPosition = {5, 6, 0};
  input->DisableCursor();
  EXPECT_FALSE(cursor->activeSelf());
  input->EnableCursor();
  EXPECT_TRUE(cursor->activeSelf());
  // ResetPosition() also puts the cursor back at the position stored above, besides its effect on
  // touches.
  input->ResetPosition();
  EXPECT_EQ(cursor->transform().position(), Vector3(5, 6, 0));

  Vector3 got{0, 0, 0};
  std::string said;
  input->PositionAction.Add([&](Vector3 p) { got = p; });
  input->InstructionAction.Add([&](std::string s) { said = s; });
  input->InvokePositionAction({1, 2, 3});
  input->InvokeInstructionAction("Swipe");
  EXPECT_EQ(got, Vector3(1, 2, 3));
  EXPECT_EQ(said, "Swipe");
}

}  // namespace
