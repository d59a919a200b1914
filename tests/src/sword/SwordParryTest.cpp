/*
 * Drives a saber with boss swings and swipes on a fixed clock and reads the outcome from its
 * fields, the game manager's callbacks and the recorded events. A swing opens a window for one
 * direction; a matching swipe parries, and no answer costs a hit point unless the cycle already
 * has a parry. Enough parries start attack mode, where swipes become slashes held back by a gap
 * and by the need to change direction, until the mode's time runs out. The waits build on one
 * another, so changing one moves the moment of the checks after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerSwordAnimationComponent.h"
#include "src/sword/Sword.h"
#include "src/ui/UIController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Screen points of a swipe the classifier reads as `to`.
struct Swipe {
  Vector2 from, to;
};
// Each swipe covers 400 units along one axis. Screen y grows upward here, so the upward swipe ends
// at the larger y.
const Swipe kLeft{{700, 800}, {300, 800}};
const Swipe kRight{{300, 800}, {700, 800}};
const Swipe kUp{{500, 500}, {500, 900}};
const Swipe kDown{{500, 900}, {500, 500}};

// Counts the callbacks the saber raises on the game manager.
struct Listener : Component {
  int parried = 0, hit = 0, attackBegan = 0, attacked = 0, attacksEnded = 0;
  void Reset() { parried = hit = attackBegan = attacked = attacksEnded = 0; }
  void Parried() { ++parried; }
  void Hit() { ++hit; }
  void AttackBegan() { ++attackBegan; }
  void Attacked() { ++attacked; }
  void AttacksEnded() { ++attacksEnded; }
};

// A saber with its animator and pose component, the game manager and the screens, at 50 frames
// a second (one physics step a frame) and the time scale 1.
struct Duel : ::testing::Test {
  test::TestWorld tw{1.0 / 50.0};
  GameManager* gm = nullptr;
  Sword* sword = nullptr;
  Animator* animator = nullptr;
  Listener* heard = nullptr;

  void SetUp() override {
    tw->trace().SetCapture(true);
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    tw->CreateObject("UI")->AddComponent<UIController>();
    GameObject* swordObject = tw->CreateObject("Sword");
    animator = swordObject->AddComponent<Animator>();
    swordObject->AddComponent<PlayerSwordAnimationComponent>()->playerSwordAnimator = animator;
    sword = swordObject->AddComponent<Sword>();
    heard = tw->CreateObject("Listener")->AddComponent<Listener>();
    gm->PlayerParriedAction.Add(heard, &Listener::Parried);
    gm->PlayerHitBySwordAction.Add(heard, &Listener::Hit);
    gm->PlayerAttackBeganAction.Add(heard, &Listener::AttackBegan);
    gm->PlayerAttackedBossAction.Add(heard, &Listener::Attacked);
    gm->PlayerAttacksEndedAction.Add(heard, &Listener::AttacksEnded);
    // The waits in the tests are worked out from these two times and have to change with them.
    gm->TimeToParry = 1;
    gm->AttackModeTime = 3;
    tw.Step();
    // Assigned after the first frame, so nothing the components do while starting can replace it.
    sword->parriesBeforeAttackMode = 3;
  }
  void Do(const Swipe& s) { sword->HandleSwipeGesture(s.from, s.to); }
  // The boss's swing: the window opens 1 s later.
  void Swing(InputType demanded) {
    gm->SaberBossAttackingAction.Invoke(demanded);
    tw.RunFor(1.0f);
  }
  int AnimState() { return animator->GetInteger("AnimStateInt"); }
  std::vector<std::string> ParryEvents() {
    std::vector<std::string> out;
    for (const Json& e : tw.Events("parry")) out.push_back(e["event"].get<std::string>());
    return out;
  }
  // Parries into attack mode.
  void EnterAttackMode() {
    // One parry is now enough. The callers start with heard->parried at 1 and with the last parry
    // swipe reset to TapTap.
    sword->parriesBeforeAttackMode = 1;
    Swing(InputType::SwipeRight);
    Do(kRight);
    ASSERT_TRUE(sword->attackMode);
  }
};

TEST_F(Duel, AMissedWindowCostsAHitPointOneSecondLaterAndKeepsTheParryClosed) {
  const int hp = sword->hitPoints;
  EXPECT_FALSE(sword->ParryWindowOpen());
  Swing(InputType::SwipeLeft);
  EXPECT_TRUE(sword->trackGestures);
  EXPECT_EQ(sword->requiredInputType, InputType::SwipeLeft);
  EXPECT_TRUE(sword->ParryWindowOpen());
  EXPECT_EQ(sword->DemandedParrySwipe(), InputType::SwipeLeft);
  EXPECT_TRUE(tw.Logged("ENABLED GESTURE TRACKING FOR INPUT TYPE SwipeLeft"));
  // Two seconds after the swing the window has closed and the miss is reported. The hit point goes
  // at three seconds.
  tw.RunFor(1.0f);
  EXPECT_EQ(heard->hit, 1);
  EXPECT_TRUE(sword->hasTakenDamage);
  EXPECT_TRUE(sword->trackGestures) << "stays set; hasTakenDamage closes the parry step";
  EXPECT_FALSE(sword->ParryWindowOpen()) << "what a bot reads: a swipe now would not parry";
  EXPECT_EQ(sword->hitPoints, hp) << "the hit lands a second later";
  tw.RunFor(1.0f);
  EXPECT_EQ(sword->hitPoints, hp - 1);
  Do(kLeft);
  EXPECT_EQ(heard->parried, 0);
  // The late swipe leaves no event, not even a "wrong" one.
  EXPECT_EQ(ParryEvents(), (std::vector<std::string>{"window", "missed"}));
  // The next window opens the parry step again.
  Swing(InputType::SwipeLeft);
  Do(kLeft);
  EXPECT_EQ(heard->parried, 1);
}

TEST_F(Duel, OnlyTheDemandedHorizontalSwipeParries) {
  Swing(InputType::SwipeRight);
  Do(kLeft);
  EXPECT_EQ(sword->latestParryInputType, InputType::SwipeLeft);
  Do(kUp);
  Do(kDown);
  EXPECT_EQ(sword->latestParryInputType, InputType::SwipeLeft) << "a vertical swipe leaves it as it was";
  EXPECT_TRUE(tw.Logged("Latest: SwipeLeft, Required: SwipeRight"));
  EXPECT_EQ(heard->parried, 0);
  EXPECT_TRUE(sword->trackGestures);
  // Wrong swipes do not use the window up: the right one still parries after three of them.
  Do(kRight);
  EXPECT_EQ(heard->parried, 1);
  EXPECT_FALSE(sword->trackGestures);
  EXPECT_FALSE(Sword::CanMove);
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(AnimState(), static_cast<int>(PlayerSwordAnimState::parryRight));
  // The parry clears the recorded swipe, so the old direction does not carry over into the next
  // window.
  EXPECT_EQ(sword->latestParryInputType, InputType::TapTap);
  EXPECT_EQ(sword->parryCount, 1);
  EXPECT_TRUE(tw.Logged("IN SWIPERIGHT"));
  // Idle again 1.5 s later, still held by the animator.
  tw.RunFor(1.55f);
  EXPECT_EQ(AnimState(), static_cast<int>(PlayerSwordAnimState::idle));
  EXPECT_FALSE(Sword::CanMove);
  // All three earlier swipes count as wrong. The vertical ones record nothing themselves, so the
  // remembered SwipeLeft is compared with SwipeRight again each time.
  EXPECT_EQ(ParryEvents(), (std::vector<std::string>{"window", "wrong", "wrong", "wrong", "parried"}));
}

TEST_F(Duel, OnceACycleHasAParryAClosingWindowStaysOpenAndCostsNothing) {
  Swing(InputType::SwipeLeft);
  Do(kLeft);
  // The parry just made belongs to the same cycle, and with three parries needed two do not start
  // attack mode, so this window is an ordinary one.
  Swing(InputType::SwipeRight);
  tw.RunFor(5.0f);  // long past the closing time
  EXPECT_EQ(heard->hit, 0);
  EXPECT_FALSE(sword->hasTakenDamage);
  EXPECT_TRUE(sword->trackGestures);
  Do(kRight);
  EXPECT_EQ(heard->parried, 2) << "a late matching swipe still parries";
}

TEST_F(Duel, ParriesBeforeAttackModeStartAttackModeForItsTime) {
  struct Case {
    int parries;
  };
  for (Case c : {Case{1}, Case{3}}) {
    SCOPED_TRACE(c.parries);
    // Both cases run on the same saber, so the callback counts start again from zero; the saber's
    // own parryCount has been reset by attack mode.
    heard->Reset();
    sword->parriesBeforeAttackMode = c.parries;
    for (int i = 0; i < c.parries; ++i) {
      EXPECT_FALSE(sword->attackMode);
      Swing(InputType::SwipeLeft);
      Do(kLeft);
    }
    EXPECT_TRUE(sword->attackMode);
    EXPECT_TRUE(gm->IsPlayerAttacking);
    EXPECT_EQ(heard->attackBegan, 1);
    EXPECT_EQ(sword->parryCount, 0);
    // A window in attack mode never costs a hit point.
    Swing(InputType::SwipeRight);
    // Counted from the parry that began the mode, Swing's 1 s and this 1.2 s make 2.2 s, past the
    // closing of the window at 2 s. The 0.9 s below brings it to 3.1 s, just over the
    // AttackModeTime of 3.
    tw.RunFor(1.2f);
    EXPECT_EQ(heard->hit, 0);
    tw.RunFor(0.9f);  // AttackModeTime after the parry
    EXPECT_FALSE(sword->attackMode);
    EXPECT_FALSE(gm->IsPlayerAttacking);
    EXPECT_EQ(heard->attacksEnded, 1);
    EXPECT_TRUE(Sword::CanMove);
    EXPECT_FALSE(animator->enabled());
    EXPECT_FLOAT_EQ(sword->fakeExitTime, sword->initialFakeExitTime);
    tw.RunFor(2.0f);  // the open window of the attack-mode swing closes unanswered
  }
  auto modes = tw.Events("attackmode");
  // Each of the two cases turns the mode on and off once, which makes four events.
  ASSERT_EQ(modes.size(), 4u);
  EXPECT_EQ(modes[0]["event"], "on");
  EXPECT_EQ(modes[1]["event"], "off");
}

TEST_F(Duel, SlashesAlternateAtTheGapAndARepeatEndsTheSwipe) {
  EnterAttackMode();
  EXPECT_TRUE(sword->InAttackMode());
  EXPECT_FLOAT_EQ(sword->SecondsUntilNextSlash(), sword->initialFakeExitTime);
  // Too early to slash, yet the swipe is still counted.
  Do(kLeft);
  EXPECT_EQ(heard->attacked, 0) << "the first gap is initialFakeExitTime";
  EXPECT_EQ(sword->swipesInThePastSecond, 1);
  tw.RunFor(0.96f);
  EXPECT_FLOAT_EQ(sword->fakeExitTime, sword->initialFakeExitTime) << "through the first second";
  // Four frames of 0.02 s bring the time in attack mode from 0.96 s to 1.04 s.
  tw.Step(4);  // the second past, and the frame after it
  EXPECT_FLOAT_EQ(sword->fakeExitTime, sword->minFakeExitTime) << "then at its floor at once";
  // The number is the running total after the swipe. The second left repeats the last direction
  // and the downward swipe is no attack, so both leave the total and the animation state as they
  // were.
  const struct {
    const Swipe* swipe;
    int attacked;
    PlayerSwordAnimState state;
  } steps[] = {
      {&kLeft, 1, PlayerSwordAnimState::slashLeftToRight},  {&kLeft, 1, PlayerSwordAnimState::slashLeftToRight},
      {&kRight, 2, PlayerSwordAnimState::slashRightToLeft}, {&kUp, 3, PlayerSwordAnimState::slashStraight},
      {&kDown, 3, PlayerSwordAnimState::slashStraight},
  };
  for (const auto& s : steps) {
    // Waits one frame longer than the gap, so that a swipe refused below is refused for its
    // direction and not for its timing.
    tw.RunFor(sword->minFakeExitTime + 0.02f);
    EXPECT_FLOAT_EQ(sword->SecondsUntilNextSlash(), 0.0f);
    Do(*s.swipe);
    EXPECT_EQ(heard->attacked, s.attacked);
    EXPECT_EQ(AnimState(), static_cast<int>(s.state));
  }
  std::vector<std::string> slashes;
  for (const Json& e : tw.Events("slash")) slashes.push_back(e["direction"].get<std::string>());
  EXPECT_EQ(slashes, (std::vector<std::string>{"SwipeLeft", "SwipeRight", "SwipeUp"}));
  EXPECT_EQ(sword->LastSlashDirection(), InputType::SwipeUp);

  // A repeated direction skips the parry step: a window open now stays unanswered.
  sword->trackGestures = true;
  sword->requiredInputType = InputType::SwipeUp;
  tw.RunFor(sword->minFakeExitTime + 0.02f);
  // The swipe matches the demand but also repeats the last slash, and the repeat ends its handling
  // before the parry step.
  Do(kUp);
  EXPECT_EQ(heard->parried, 1) << "only the parry that began attack mode";
  Do(kDown);  // not an attack swipe: the parry step runs
  // Neither swipe was recorded, the first being cut short and the second vertical, so the latest
  // one is still the TapTap left by the parry.
  EXPECT_TRUE(tw.Logged("Latest: TapTap, Required: SwipeUp"));
}

TEST_F(Duel, EverySwipeReportCountsAndSpeedsTheSlashesUpUntilTheEndResetsItToOne) {
  sword->maxAnimatorSpeed = 1.5f;
  EnterAttackMode();
  tw.RunFor(1.02f);
  EXPECT_FLOAT_EQ(animator->speed, 1.0f) << "at least 1 from the first second on";
  // One touch reported on four frames, as the input system does: each report counts.
  for (int i = 0; i < 4; ++i) Do(kLeft);
  EXPECT_EQ(sword->swipesInThePastSecond, 4);
  tw.Step();
  // The frame that turns the reports into speed also sets their count back to zero.
  EXPECT_EQ(sword->swipesInThePastSecond, 0);
  // Four reports add 4 x 0.1 to the speed of 1.
  EXPECT_FLOAT_EQ(animator->speed, 1.4f) << "0.1 a report, in the next frame";
  for (int i = 0; i < 3; ++i) Do(kRight);
  tw.Step();
  // The gain builds on the speed already reached: 1.4 + 3 x 0.1 would be 1.7, so the cap takes
  // effect.
  EXPECT_FLOAT_EQ(animator->speed, 1.5f) << "capped at maxAnimatorSpeed";
  // Attack mode has now lasted 1.02 + 0.04 + 2 = 3.06 s, just past its three seconds.
  tw.RunFor(2.0f);
  EXPECT_FALSE(sword->attackMode);
  EXPECT_EQ(animator->speed, 1.0f);
}

}  // namespace
