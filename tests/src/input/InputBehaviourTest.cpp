/*
 * Checks what the two base classes do for a subclass that overrides little: an input listener may
 * handle a single gesture and ignore the rest, and a character's pause is a plain flag.
 */
#include <gtest/gtest.h>

#include "src/input/CharacterBehaviour.h"
#include "src/input/InputSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class TapOnly : public InputBehaviour {
 public:
  int taps = 0;
  void HandleTapGesture() override { ++taps; }
};

class PlainCharacter : public CharacterBehaviour {};

TEST(InputBehaviourTest, ListenerOverridingOnlyTapsHearsOnlyTaps) {
  test::TestWorld tw(0.02f);
  auto* input = tw->CreateObject("Input")->AddComponent<InputSystem>();
  auto* listener = tw->CreateObject("Tapper")->AddComponent<TapOnly>();
  input->SuscribeBehaviour(listener);
  tw.Step();
  struct Gesture {
    Vector2 from, to;
    int heldFrames;
  };
  // A tap, a swipe, a long hold.
  for (Gesture t : {Gesture{{100, 100}, {102, 100}, 2}, Gesture{{100, 100}, {300, 100}, 2}, Gesture{{100, 100}, {100, 100}, 30}}) {
    // With frames of 0.02 s, two frames keep the tap short, while thirty hold the third touch for
    // 0.6 s, too long for a tap.
    tw.TouchBegan(t.from);
    tw.Step(t.heldFrames);
    tw.TouchEnded(t.to);
    tw.Step();
  }
  EXPECT_EQ(listener->taps, 1);
}

TEST(InputBehaviourTest, PausingAPlainCharacterOnlySetsTheFlag) {
  test::TestWorld tw;
  auto* c = tw->CreateObject("Character")->AddComponent<PlainCharacter>();
  CharacterBehaviour& base = *c;
  EXPECT_FALSE(base.Pause());
  base.SetPause(true);
  // Called between setting and reading the flag to show that switching components leaves it alone.
  base.EnableComponents();
  EXPECT_TRUE(base.Pause());
  base.SetPause(false);
  base.DisableComponents();
  EXPECT_FALSE(base.Pause());
}

}  // namespace
