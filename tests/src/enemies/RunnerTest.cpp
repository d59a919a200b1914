#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/Runner.h"
#include "src/enemies/SaberBossAnimationComponent.h"
#include "src/game/GameManager.h"
#include "src/game/ICheckPointInterface.h"
#include "src/game/PlayerManager.h"
#include "src/slicing/MeshCutting.h"
#include "src/sword/Sword.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class DeathCounter : public Component, public ICheckPointInterface {
 public:
  int deaths = 0;
  void CountDeath() override { ++deaths; }
};

int AnimState(Runner* r) { return r->AnimatorInterface()->Animator()->GetInteger("AnimStateInt"); }

// A game manager, a player manager with three lives, the player at the origin and runners
// placed by hand (no navigation mesh: the agent does not walk, the tests move the player).
struct Runners : ::testing::Test {
  test::TestWorld tw{0.02};
  GameManager* gm = nullptr;
  PlayerManager* pm = nullptr;
  GameObject* player = nullptr;
  DeathCounter* checkpoint = nullptr;
  std::vector<InputType> demanded;
  int ragdolls = 0;

  void SetUp() override {
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    pm = tw->CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    player = tw->CreateObject("Player");
    gm->PlayerCharacter = player;
    checkpoint = tw->CreateObject("CheckPoint")->AddComponent<DeathCounter>();
    gm->RunnerAttackingAction.Add([this](InputType t) { demanded.push_back(t); });
    tw->resources().RegisterTemplate("Ragdoll", [this](World& w) {
      ++ragdolls;
      GameObject* root = w.CreateObject("Ragdoll");
      w.CreateObject("Body", &root->transform())->AddComponent<Rigidbody>();
      return root;
    });
  }

  // A runner as the template makes it: capsule, kinematic body, agent, an animated figure and
  // its inactive sliceable double.
  Runner* MakeRunner(Vector3 at) {
    GameObject* go = tw->CreateObject("Runner");
    go->SetTag("Enemy");
    go->transform().SetPosition(at);
    go->AddComponent<CapsuleCollider>();
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    go->AddComponent<NavMeshAgent>();
    GameObject* figure = tw->CreateObject("Figure", &go->transform());
    auto* anim = figure->AddComponent<SaberBossAnimationComponent>();
    anim->saberBossAnim = figure->AddComponent<Animator>();
    GameObject* sliced = tw->CreateObject("SlicedBody", &figure->transform());
    sliced->AddComponent<MeshCutting>();
    sliced->SetActive(false);
    auto* runner = go->AddComponent<Runner>();
    runner->animatorObject = anim;
    runner->meshCuttingObject = sliced;
    runner->targetDistanceFromPlayer = 3;
    runner->timeBetweenAttacks = 4;
    runner->InitDeathEvent(checkpoint);
    return runner;
  }
  // Puts the player this far from the runner along -z; the next frame's approach step sees it.
  void PlayerAt(Runner* r, float distance) {
    player->transform().SetPosition(r->transform().position() - Vector3(0, 0, distance));
  }
  int Lives() const { return pm->CurrentLives(); }
};

TEST_F(Runners, StartsSlowedRegisteredAndHoldingTheShootersFire) {
  Runner* r = MakeRunner({2, 0, 20});
  tw.Step();
  EXPECT_FLOAT_EQ(r->AnimatorInterface()->Animator()->speed, 0.4f);
  EXPECT_EQ(Runner::Player.get(), player);
  EXPECT_TRUE(gm->InMeleeCombat);
  EXPECT_EQ(gm->Characters(), std::vector<CharacterBehaviour*>{r});
  EXPECT_GE(r->waitTime, r->minWaitTime);
  EXPECT_LE(r->waitTime, r->maxWaitTime);
  EXPECT_EQ(gm->PlayerKilledRunnerAction.Count(), 1u);
  EXPECT_TRUE(tw.Logged("In Runner.InitDeathEvent"));
  r->SetEnabled(false);
  EXPECT_EQ(gm->PlayerKilledRunnerAction.Count(), 0u);
}

// The side of x = 0 it stands on picks the demanded swipe and the swing; the distance test
// counts a distance equal to targetDistanceFromPlayer as arrived.
TEST_F(Runners, ArrivesAtTheDistanceAndDemandsTheSwipeOfItsSide) {
  struct Case {
    const char* name;
    float x, distance;
    bool arrives;
    InputType swipe;
    SaberBossAnimState swing;
  };
  const Case cases[] = {
      {"exactly at x = 0", 0, 3, true, InputType::SwipeRight, SaberBossAnimState::slashLeftToRight},
      {"right side", 2.5f, 2, true, InputType::SwipeRight, SaberBossAnimState::slashLeftToRight},
      {"left side", -0.01f, 3, true, InputType::SwipeLeft, SaberBossAnimState::slashRightToLeft},
      {"just beyond", 0, 3.01f, false, InputType::TapTap, SaberBossAnimState::idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    demanded.clear();
    Runner* r = MakeRunner({c.x, 0, 20});
    PlayerAt(r, c.distance);
    tw.Step();
    EXPECT_EQ(r->hasReachedPlayer, c.arrives);
    EXPECT_EQ(r->Agent()->enabled(), !c.arrives);
    if (!c.arrives) {
      EXPECT_TRUE(demanded.empty());
      EXPECT_TRUE(Equal(r->Agent()->destination(), player->transform().position()));
    } else {
      EXPECT_EQ(demanded, std::vector<InputType>{c.swipe});
      EXPECT_EQ(r->m_inputTypeCalled, c.swipe);
      EXPECT_EQ(AnimState(r), static_cast<int>(SaberBossAnimState::idle));
      tw.RunFor(1.0f);
      EXPECT_EQ(AnimState(r), static_cast<int>(c.swing));
    }
    Destroy(&r->gameObject());
    tw.Step();
  }
}

// A swing starts 1 s after arrival and then every timeBetweenAttacks from arrival; each lands
// (a life) 1.5 s after it starts, even while the player is invincible.
TEST_F(Runners, SwingsLandOneAndAHalfSecondsAfterTheyStart) {
  Runner* r = MakeRunner({0, 0, 20});
  tw.Step();
  pm->MotionBeganAction.Invoke();  // walking: invincible
  PlayerAt(r, 3);
  tw.Step();
  const float arrival = Time::time();
  std::vector<float> losses;
  pm->LifeLostAction.Add([&] { losses.push_back(Time::time() - arrival); });
  tw.RunFor(6.6f);
  ASSERT_EQ(losses.size(), 2u);
  EXPECT_NEAR(losses[0], 2.5f, 0.021f);
  EXPECT_NEAR(losses[1], 5.5f, 0.021f);
  EXPECT_EQ(Lives(), 1);
  EXPECT_EQ(AnimState(r), static_cast<int>(SaberBossAnimState::idle));  // 1 s after the second blow
}

// The finisher kills 0.75 s after the matching swipe; a swing lands 1.5 s after it starts. So a
// swipe less than 0.75 s into a swing saves the life, a later one does not.
TEST_F(Runners, TheFinisherRacesTheSwing) {
  GameObject* swordObject = tw->CreateObject("Sword");
  auto* sword = swordObject->AddComponent<Sword>();
  for (float after : {0.7f, 0.8f}) {
    SCOPED_TRACE(after);
    Runner* r = MakeRunner({1, 0, 20});
    Ref<Runner> alive = r;
    tw.Step();
    PlayerAt(r, 2);
    tw.Step();
    ASSERT_TRUE(sword->meleeMode);
    tw.RunFor(1.0f + after);  // the first swing started `after` seconds ago
    const int lives = Lives();
    sword->HandleSwipeGesture({300, 800}, {800, 800});
    tw.RunFor(1.2f);
    EXPECT_EQ(Lives(), after < 0.75f ? lives : lives - 1);
    EXPECT_FALSE(alive);
    tw.Step();
  }
}

// One finisher kills every runner (each hears PlayerKilledRunnerAction); the first death
// already clears InMeleeCombat; each is sliced and counted once.
TEST_F(Runners, OneFinisherKillsThemAll) {
  Runner* a = MakeRunner({2, 0, 20});
  Runner* b = MakeRunner({-2, 0, 26});
  tw.Step();
  PlayerAt(a, 3);
  tw.Step();
  PlayerAt(b, 3);
  tw.Step();
  EXPECT_EQ(demanded, (std::vector<InputType>{InputType::SwipeRight, InputType::SwipeLeft}));
  GameObject* slicedA = a->meshCuttingObject.get();
  a->Kill();
  EXPECT_FALSE(gm->InMeleeCombat) << "cleared by the first death, with a runner still alive";
  EXPECT_EQ(slicedA->transform().parent(), nullptr);
  gm->PlayerKilledRunnerAction.Invoke();
  EXPECT_EQ(checkpoint->deaths, 2);
  EXPECT_EQ(tw.Events("cut").size(), 2u);
  const auto kills = tw.Events("kill");
  ASSERT_EQ(kills.size(), 2u);
  EXPECT_EQ(kills[1]["cause"], "slice");
  EXPECT_EQ(kills[1]["type"], "Runner");
}

// A runner destroyed during its swing never lands it.
TEST_F(Runners, DelayedCallsDieWithTheRunner) {
  Runner* r = MakeRunner({0, 0, 20});
  tw.Step();
  PlayerAt(r, 3);
  tw.Step();
  tw.RunFor(1.5f);  // half a second into the first swing
  r->Kill();
  tw.RunFor(3.0f);
  EXPECT_EQ(Lives(), 3);
}

// Grabbed, it stops walking and turning; thrown, it leaves one ragdoll flung along the throw,
// is not sliced, and counts once.
TEST_F(Runners, TheForceHandsThrowLeavesOneRagdoll) {
  Runner* r = MakeRunner({0, 0, 20});
  tw.Step();
  const Quaternion before = r->transform().rotation();
  r->DisableNavmeshAgent();
  EXPECT_TRUE(r->rotate);
  EXPECT_FALSE(r->Agent()->enabled());
  tw.Step(3);
  EXPECT_EQ(r->transform().rotation(), before) << "held: no longer faces the player";
  r->KillCharacter(10, {0, 1, 2});
  r->KillCharacter(10, {0, 1, 2});
  EXPECT_EQ(ragdolls, 1);
  EXPECT_EQ(checkpoint->deaths, 1);
  EXPECT_TRUE(tw.Events("cut").empty());
  const auto kills = tw.Events("kill");
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(kills[0]["cause"], "force");
  GameObject* ragdoll = tw->Find("Ragdoll");
  ASSERT_NE(ragdoll, nullptr);
  const Vector3 v = ragdoll->GetComponentInChildren<Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, 0, 1e-4f);
  EXPECT_NEAR(v.z, 2 * v.y, 1e-3f);  // along the throw, at a random share of its force
  EXPECT_LE(v.y, 10.0f);
}

// It turns its forward axis away from the player, about y only.
TEST_F(Runners, FacesAwayFromThePlayerAboutTheVertical) {
  Runner* r = MakeRunner({0, 0, 20});
  r->transform().SetRotation(Euler(0, 90, 0));
  player->transform().SetPosition({5, 3, 20});  // to its right, above
  tw.Step();
  tw.RunFor(3);
  const Vector3 forward = r->transform().forward();
  EXPECT_NEAR(forward.y, 0, 1e-4f);
  EXPECT_NEAR(forward.x, -1, 1e-3f);
}

// Without a player it waits, logging once, and gives the agent no destination.
TEST_F(Runners, WithoutAPlayerItLogsOnceAndWaits) {
  gm->PlayerCharacter = nullptr;
  Runner* r = MakeRunner({0, 0, 20});
  tw.Step(30);
  int lines = 0;
  for (const std::string& line : tw.LogLines()) lines += line == "Player is null";
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(r->Agent()->hasPath());
  EXPECT_FALSE(r->hasReachedPlayer);
}

}  // namespace
