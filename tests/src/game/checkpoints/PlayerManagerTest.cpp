/*
 * Drives the player manager through its actions and checks the lives, the invincibility flag and
 * the swap between hand and blade. The tests share a fixture with a game manager, a player manager
 * allowed three lives and a subscribed character whose pauses reveal a failed level. One frame has
 * to run before an action is invoked, because the manager's own handlers are not subscribed until
 * then. After that the effects are expected at once, so the tests invoke and compare without
 * stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/player/Hand.h"
#include "src/sword/Sword.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A registered character: each failed (or won) level pauses it once.
class CountingCharacter : public CharacterBehaviour {
 public:
  int pauses = 0;
  void SetPause(bool value) override {
    if (value) ++pauses;
    // The base call keeps the real pause behaviour; the override merely counts, and unpausing is
    // left out of the count.
    CharacterBehaviour::SetPause(value);
  }
};

struct Lives : ::testing::Test {
  test::TestWorld tw{0.02};
  GameManager* gm = nullptr;
  PlayerManager* pm = nullptr;
  CountingCharacter* character = nullptr;

  void SetUp() override {
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    pm = tw->CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    std::string error;
    // The lives are read before the first frame, so the manager starts with 3 as its current
    // count. ASSERT ends the setup here if the reading fails.
    ASSERT_TRUE(ReadFields(Json{{"maxLives", 3}}, *pm, "PlayerManager", &error)) << error;
    character = tw->CreateObject("Character")->AddComponent<CountingCharacter>();
    gm->SuscribeBehaviour(character);
    tw.Step();
  }
};

TEST_F(Lives, ThreeLossesFailTheLevelOnceAndAFourthDoesNotFailAgain) {
  EXPECT_EQ(pm->CurrentLives(), 3);
  // The lives go 3, 2, 1, 0, -1. The level fails on the step that reaches 0; the fourth loss still
  // lowers the count but must not pause the character again.
  const int livesAfter[] = {2, 1, 0, -1};
  const int failsAfter[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    pm->LifeLostAction.Invoke();
    EXPECT_EQ(pm->CurrentLives(), livesAfter[i]);
    EXPECT_EQ(character->pauses, failsAfter[i]);
  }
  EXPECT_EQ(pm->MaxLives(), 3);
}

// The damage receiver tests invincibility before raising; a runner's blow does not, so the
// loss itself must not look at it.
TEST_F(Lives, ALossCountsEvenWhileInvincible) {
  pm->MotionBeganAction.Invoke();
  pm->LifeLostAction.Invoke();
  EXPECT_EQ(pm->CurrentLives(), 2);
}

TEST_F(Lives, TheManagersHandlerRunsBeforeLaterSubscribers) {
  std::vector<int> seen;
  // Added after the fixture's frame, so it stands behind the manager's own handler and sees 2, not
  // 3.
  pm->LifeLostAction.Add([&] { seen.push_back(pm->CurrentLives()); });
  pm->LifeLostAction.Invoke();
  EXPECT_EQ(seen, std::vector<int>{2});
}

// One flag, not a count: whichever of the walk's end and the sword's return comes first clears it.
TEST_F(Lives, InvincibilityFollowsTheLastWalkOrThrowEvent) {
  struct Case {
    const char* name;
    std::vector<std::string> events;
    std::vector<bool> invincibleAfter;
  };
  const Case cases[] = {
      {"walk", {"MotionBegan", "MotionEnded"}, {true, false}},
      {"throw", {"ThrowBegan", "ThrowEnded"}, {true, false}},
      {"a throw during a walk: the walk's end clears it with the sword still out",
       {"MotionBegan", "ThrowBegan", "MotionEnded", "ThrowEnded"},
       {true, true, false, false}},
      {"a walk during a throw: the sword's return clears it mid-walk",
       {"ThrowBegan", "MotionBegan", "ThrowEnded", "MotionEnded"},
       {true, true, false, false}},
      {"the end repeats every frame within reach", {"MotionBegan", "MotionEnded", "MotionEnded"}, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one manager, so each must leave the flag cleared for the next; all the event
    // lists end that way.
    ASSERT_FALSE(pm->PlayerInvincible());
    for (size_t i = 0; i < c.events.size(); ++i) {
      const std::string& e = c.events[i];
      if (e == "MotionBegan") pm->MotionBeganAction.Invoke();
      if (e == "MotionEnded") pm->MotionEndedAction.Invoke();
      if (e == "ThrowBegan") pm->SwordThrowBegan.Invoke();
      if (e == "ThrowEnded") pm->SwordThrowEnded.Invoke();
      EXPECT_EQ(pm->PlayerInvincible(), c.invincibleAfter[i]) << e;
    }
  }
}

// Force mode shows the hand and hides the blade; saber mode the other way round.
TEST_F(Lives, ForceAndSaberModesSwapHandAndBlade) {
  GameObject* bladeMesh = tw->CreateObject("BladeMesh");
  GameObject* handObject = tw->CreateObject("Hand");
  auto* handMesh = handObject->AddComponent<MeshRenderer>();
  auto* hand = handObject->AddComponent<Hand>();
  auto* sword = tw->CreateObject("Sword")->AddComponent<Sword>();
  // The references have to be in place before the mode actions are invoked below, since the swap
  // acts on these objects.
  sword->saberMeshObject = bladeMesh;
  pm->m_hand = hand;
  pm->m_sword = sword;
  tw.Step();  // the hand finds its renderer before its first frame
  // The repeated false checks that entering a mode already in force changes nothing.
  for (bool force : {true, false, false, true}) {
    SCOPED_TRACE(force ? "force" : "saber");
    if (force)
      pm->ForceEnabledAction.Invoke();
    else
      pm->ForceDisabledAction.Invoke();
    // The hand is hidden by disabling its renderer, while the blade is hidden by deactivating its
    // mesh object.
    EXPECT_EQ(handMesh->enabled(), force);
    EXPECT_EQ(hand->ForceActive(), force);
    EXPECT_EQ(bladeMesh->activeSelf(), !force);
  }
}

}  // namespace
