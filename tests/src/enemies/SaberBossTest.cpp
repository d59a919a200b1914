#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/geometry/Primitives.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/enemies/SaberBoss.h"
#include "src/enemies/SaberBossAnimationComponent.h"
#include "src/game/GameManager.h"
#include "src/game/ICheckPointInterface.h"
#include "src/player/PlayerSwordAnimationComponent.h"
#include "src/projectiles/Bullet.h"
#include "src/slicing/MeshCutting.h"
#include "src/sword/Sword.h"
#include "src/ui/UIController.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using S = SaberBossAnimState;

namespace {

class DeathCounter : public Component, public ICheckPointInterface {
 public:
  int deaths = 0;
  void CountDeath() override { ++deaths; }
};

// What the boss tells the screens.
struct Screens : Component {
  std::vector<int> health;
  int battles = 0, deflectionKills = 0;
  void Health(int h) { health.push_back(h); }
  void Battle() { ++battles; }
  void DeflectionKill() { ++deflectionKills; }
};

// The boss as the template makes it, reduced to what the duel reads: its figure's animator and
// animation component, a cuttable double, the stun stars, a trigger capsule and a body; no agent
// (it needs no walk to arrive where it stands). The player stands at the origin.
struct Boss : ::testing::Test {
  test::TestWorld tw{1.0 / 50.0};
  GameManager* gm = nullptr;
  UIController* ui = nullptr;
  Screens* screens = nullptr;
  GameObject* player = nullptr;
  SaberBoss* boss = nullptr;
  Animator* animator = nullptr;
  GameObject* stars = nullptr;
  DeathCounter* checkpoint = nullptr;

  void SetUp() override {
    tw->trace().SetCapture(true);
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    ui = tw->CreateObject("UI")->AddComponent<UIController>();
    screens = tw->CreateObject("Screens")->AddComponent<Screens>();
    ui->EnemyHealthChangedAction.Add(screens, &Screens::Health);
    ui->BossBattleBeganAction.Add(screens, &Screens::Battle);
    ui->DeflectionKillAction.Add(screens, &Screens::DeflectionKill);
    player = tw->CreateObject("Player");
    gm->PlayerCharacter = player;
    checkpoint = tw->CreateObject("CheckPoint")->AddComponent<DeathCounter>();
  }
  // Spawns the boss `distance` units ahead of the player, as a checkpoint would; by default too
  // far to arrive, so the tests drive the duel themselves.
  void Spawn(float distance = 10) {
    GameObject* root = tw->CreateObject("SaberBoss");
    root->transform().SetPosition({0, 0, distance});
    GameObject* figure = tw->CreateObject("Figure", &root->transform());
    animator = figure->AddComponent<Animator>();
    animator->controller = std::make_shared<AnimatorController>();
    animator->controller->AddInteger("AnimStateInt");
    auto* anim = figure->AddComponent<SaberBossAnimationComponent>();
    anim->saberBossAnim = animator;
    stars = tw->CreateObject("StunStars", &figure->transform());
    GameObject* body = tw->CreateObject("SlicedBody", &root->transform());
    body->AddComponent<MeshFilter>()->SetSharedMesh(CreateBoxMesh({1, 2, 1}));
    body->AddComponent<MeshRenderer>();
    body->AddComponent<MeshCutting>();
    body->SetActive(false);
    auto* capsule = root->AddComponent<CapsuleCollider>();
    capsule->SetIsTrigger(true);
    capsule->SetCenter({0, 1.5f, 0});
    capsule->SetHeight(3);
    capsule->SetRadius(0.5f);
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    boss = root->AddComponent<SaberBoss>();
    boss->animatorObject = anim;
    boss->meshCuttingObject = body;
    boss->stunParticleObject = stars;
    boss->targetDistanceFromPlayer = 2;
    boss->InitDeathEvent(checkpoint);
    tw.Step();
    boss->parriesBeforeAttackMode = 3;
  }
  int State() { return animator->GetInteger("AnimStateInt"); }
  std::vector<std::string> States() {
    std::vector<std::string> out;
    for (const Json& e : tw.Events("boss")) out.push_back(e["state"].get<std::string>());
    return out;
  }
};

TEST_F(Boss, StartsUpFromTheGameManagerAndAttachesToItsCheckpoint) {
  Spawn();
  EXPECT_TRUE(gm->InBossBattle);
  EXPECT_EQ(screens->battles, 1);
  EXPECT_TRUE(tw.Logged("In SaberBoss.InitDeathEvent"));
  EXPECT_EQ(boss->hitPoints, gm->BossHitPoints());
  EXPECT_FLOAT_EQ(animator->speed, SaberBoss::kDuelAnimatorSpeed);
  EXPECT_FALSE(stars->activeSelf());
  EXPECT_EQ(boss->TargetObject(), player);
  ASSERT_EQ(gm->Characters().size(), 1u);
  EXPECT_GE(boss->waitTime, boss->minWaitTime);
  EXPECT_LE(boss->waitTime, boss->maxWaitTime);
}

// It stops within targetDistanceFromPlayer plus 2, and swings 3 s later.
TEST_F(Boss, ArrivesWithinTheMarginAndSwingsThreeSecondsLater) {
  struct Case {
    float distance;
    bool arrives;
  };
  for (Case c : {Case{4.0f, true}, Case{3.0f, true}, Case{4.05f, false}}) {
    SCOPED_TRACE(c.distance);
    Spawn(c.distance);
    EXPECT_EQ(boss->hasReachedPlayer, c.arrives);
    if (c.arrives) {
      EXPECT_EQ(State(), static_cast<int>(S::idle));
      tw.RunFor(2.9f);
      EXPECT_EQ(States().back(), "waiting");
      tw.RunFor(0.15f);
      EXPECT_EQ(States().back(), "swinging");
    }
    Destroy(&boss->gameObject());
    tw.Step();
  }
}

// A swing that demands a left swipe is the right-to-left clip and is answered by the
// right-to-left parry response, and the other way round; the quick-time moment slows it.
TEST_F(Boss, TheDemandedSwipeDecidesTheSwingAndItsParryResponse) {
  struct Seen {
    S swing, response;
  };
  std::vector<std::pair<InputType, Seen>> seen;
  Spawn();
  for (int i = 0; i < 12; ++i) {
    boss->InitCombatMode();
    const S swing = static_cast<S>(State());
    EXPECT_STREQ(boss->State(), "swinging");
    tw.RunFor(1.02f);
    EXPECT_FLOAT_EQ(animator->speed, SaberBoss::kSlowedSwingSpeed);
    boss->GetStunned();
    EXPECT_FLOAT_EQ(animator->speed, SaberBoss::kDuelAnimatorSpeed);
    tw.RunFor(0.52f);
    seen.push_back({boss->DemandedSwipe(), {swing, static_cast<S>(State())}});
    boss->CancelInvoke();
    boss->parryCount = 0;
  }
  int lefts = 0;
  for (auto& [demanded, s] : seen) {
    const bool left = demanded == InputType::SwipeLeft;
    lefts += left;
    EXPECT_EQ(s.swing, left ? S::slashRightToLeft : S::slashLeftToRight);
    EXPECT_EQ(s.response, left ? S::parryResponseRightToLeft : S::parryResponseLeftToRight);
  }
  EXPECT_GT(lefts, 0);
  EXPECT_LT(lefts, 12);
}

// Every parry starts the player's attack mode: dizzy 0.85 s later, no swing until it ends.
TEST_F(Boss, WithOneParryBeforeAttackModeTheBossIsDizzyUntilTheAttackEnds) {
  Spawn();
  boss->parriesBeforeAttackMode = 1;
  boss->InitCombatMode();
  tw.RunFor(1.0f);
  gm->IsPlayerAttacking = true;
  boss->GetStunned();
  EXPECT_EQ(boss->parryCount, 0);
  tw.RunFor(0.8f);
  EXPECT_FALSE(stars->activeSelf());
  tw.RunFor(0.08f);
  EXPECT_EQ(State(), static_cast<int>(S::dizzy));
  EXPECT_TRUE(stars->activeSelf());
  tw.RunFor(6.0f);
  EXPECT_EQ(States().back(), "dizzy") << "no swing while the player attacks";
  // The attack ends: a break, the next swing 2 s later.
  gm->IsPlayerAttacking = false;
  boss->TakeBreak();
  EXPECT_EQ(State(), static_cast<int>(S::idle));
  tw.RunFor(2.02f);
  EXPECT_EQ(States().back(), "swinging");
  EXPECT_FALSE(stars->activeSelf());
}

// With the saber in the scene: once a swing of the cycle was parried, a later window that
// closes raises nothing, and the boss keeps its slowed swing until the player parries.
TEST_F(Boss, ALaterMissedWindowRaisesNothingAndTheSwingWaits) {
  GameObject* swordObject = tw->CreateObject("Sword");
  Animator* swordAnimator = swordObject->AddComponent<Animator>();
  swordObject->AddComponent<PlayerSwordAnimationComponent>()->playerSwordAnimator = swordAnimator;
  Sword* sword = swordObject->AddComponent<Sword>();
  Spawn();
  sword->parriesBeforeAttackMode = 3;
  boss->InitCombatMode();
  tw.RunFor(1.02f);
  const Vector2 from{300, 800}, to{700, 800};
  const bool right = boss->demandedInputType == InputType::SwipeRight;
  sword->HandleSwipeGesture(right ? from : to, right ? to : from);
  ASSERT_EQ(boss->parryCount, 1);
  tw.RunFor(3.0f);  // the next swing
  ASSERT_EQ(States().back(), "swinging");
  tw.RunFor(1.0f + gm->TimeToParry + 2.0f);
  EXPECT_FLOAT_EQ(animator->speed, SaberBoss::kSlowedSwingSpeed);
  EXPECT_EQ(States().back(), "swinging");
  EXPECT_EQ(sword->hitPoints, gm->PlayerHitPoints());
}

// The slash that takes the hit points to 0, or past it, kills the boss once: the double is
// cut, the checkpoint counts one death, the bar hears each value, a later slash changes nothing.
TEST_F(Boss, DiesOnceAtZeroHitPointsOrBelow) {
  struct Case {
    int hitPoints;
    std::vector<int> health;
  };
  for (const Case& c : {Case{1, {0}}, Case{0, {-1}}, Case{2, {1, 0}}}) {
    SCOPED_TRACE(c.hitPoints);
    screens->health.clear();
    checkpoint->deaths = 0;
    Spawn();
    Ref<GameObject> root(&boss->gameObject());
    boss->hitPoints = c.hitPoints;
    gm->IsPlayerAttacking = true;
    for (size_t i = 0; i < c.health.size(); ++i) gm->PlayerAttackedBossAction.Invoke();
    gm->PlayerAttackedBossAction.Invoke();  // one more in the same frame
    EXPECT_EQ(screens->health, c.health);
    EXPECT_EQ(checkpoint->deaths, 1);
    EXPECT_TRUE(boss->isEnemyDead);
    tw.Step();
    EXPECT_FALSE(root) << "destroyed at the end of the frame";
    gm->IsPlayerAttacking = false;
  }
  EXPECT_EQ(tw.Events("cut").size(), 3u);
  auto kills = tw.Events("kill");
  ASSERT_EQ(kills.size(), 3u);
  EXPECT_EQ(kills[0]["cause"], "slice");

  // A killer that names its cause (the thrown saber) is reported as it said.
  Spawn();
  boss->killCause = KillCause::Throw;
  boss->Kill();
  EXPECT_EQ(tw.Events("kill").back()["cause"], "throw");
}

TEST_F(Boss, ThrownByTheForceHandItFliesAsOneRagdollAndIsNotSliced) {
  tw->resources().RegisterTemplate("Ragdoll", [](World& w) {
    GameObject* r = w.CreateObject("Ragdoll");
    for (const char* part : {"Torso", "Head"}) w.CreateObject(part, &r->transform())->AddComponent<Rigidbody>();
    return r;
  });
  Spawn();
  boss->KillCharacter(10, {0, 0, 1});
  boss->KillCharacter(10, {0, 0, 1});
  EXPECT_EQ(tw.Events("spawn").size(), 1u);
  GameObject* ragdoll = tw->Find("Ragdoll");
  ASSERT_NE(ragdoll, nullptr);
  for (Rigidbody* b : ragdoll->GetComponentsInChildren<Rigidbody>()) {
    EXPECT_NEAR(b->velocity().x, 0, 1e-5f);
    EXPECT_GE(b->velocity().z, 0);
    EXPECT_LE(b->velocity().z, 10);
  }
  EXPECT_TRUE(tw.Events("cut").empty());
  EXPECT_EQ(checkpoint->deaths, 1);
  EXPECT_EQ(tw.Events("kill").at(0)["cause"], "force");
}

// Flown into the boss's trigger; a stone does nothing.
TEST_F(Boss, ABulletCountsForTheMeterWithoutHurtingIt) {
  Spawn();
  auto fly = [&](const char* name, bool bullet) {
    GameObject* go = tw->CreateObject(name);
    go->transform().SetPosition({0, 1, 7});
    auto* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    go->AddComponent<SphereCollider>()->SetRadius(0.1f);
    if (bullet) go->AddComponent<Bullet>();
    body->SetVelocity({0, 0, 10});
  };
  fly("Bullet", true);
  fly("Stone", false);
  const int hp = boss->hitPoints;
  tw.RunFor(0.5f);
  EXPECT_EQ(screens->deflectionKills, 1);
  EXPECT_EQ(boss->hitPoints, hp);
  EXPECT_FALSE(boss->isEnemyDead);
}

TEST_F(Boss, AMissingPlayerIsLoggedOnceAndTheBossWaits) {
  gm->PlayerCharacter = nullptr;
  Spawn();
  tw.Step(30);
  int lines = 0;
  for (const std::string& l : tw.LogLines()) lines += l == "Player is null";
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(boss->hasReachedPlayer);
}

}  // namespace
