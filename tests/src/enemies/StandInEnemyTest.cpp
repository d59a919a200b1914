#include <gtest/gtest.h>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/StandInEnemy.h"
#include "src/game/GameManager.h"
#include "src/game/ICheckPointInterface.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Answers alive unconditionally, so a false TargetAlive cannot be blamed on a dead player.
class AlivePlayer : public Component, public ICharacterInterface {
 public:
  void Kill() override {}
  bool IsAlive() const override { return true; }
};

class DeathCounter : public Component, public ICheckPointInterface {
 public:
  int deaths = 0;
  void CountDeath() override { ++deaths; }
};

// A game manager with a living player, and one stand-in enemy with a full body.
struct StandIn : ::testing::Test {
  test::TestWorld tw{0.02};
  GameManager* gm = nullptr;
  StandInEnemy* enemy = nullptr;
  Rigidbody* body = nullptr;
  BoxCollider* collider = nullptr;
  NavMeshAgent* agent = nullptr;

  void SetUp() override {
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    GameObject* player = tw->CreateObject("Player");
    player->AddComponent<AlivePlayer>();
    player->transform().SetPosition({0, 0, -10});
    gm->PlayerCharacter = player;
    GameObject* e = tw->CreateObject("Shooter");
    e->transform().SetPosition({0, 0, 10});
    body = e->AddComponent<Rigidbody>();
    // Gravity starts off so that the death test can see Kill switch it on.
    body->SetUseGravity(false);
    collider = e->AddComponent<BoxCollider>();
    agent = e->AddComponent<NavMeshAgent>();
    enemy = e->AddComponent<StandInEnemy>();
    tw.Step();
  }
};

TEST_F(StandIn, TakesThePlayerFromTheGameManagerAndRegisters) {
  EXPECT_EQ(enemy->TargetObject(), gm->PlayerCharacter.get());
  EXPECT_NE(enemy->TargetCharacterInterface(), nullptr);
  auto chars = gm->Characters();
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0], enemy);
  // Turned to face the player, who stands behind it along -z.
  EXPECT_TRUE(Equal(enemy->transform().forward(), Vector3(0, 0, -1)));
}

// Only the walking kinds answer TargetAlive from the player.
TEST_F(StandIn, ReportsTheTargetAsNotAlive) { EXPECT_FALSE(enemy->TargetAlive()); }

TEST_F(StandIn, KillRunsTheDeathStepsOnceAndRemovesTheEnemy) {
  DeathCounter* checkpoint = tw->CreateObject("CheckPoint")->AddComponent<DeathCounter>();
  int earlier = 0;
  enemy->OnDie.Add([&] { ++earlier; });
  enemy->InitDeathEvent(checkpoint);  // added after: earlier subscribers stay
  // A Ref turns false once its object is destroyed, which lets the test check the enemy after
  // removal without touching a dangling pointer.
  Ref<GameObject> object = &enemy->gameObject();
  enemy->Kill();
  enemy->Kill();
  EXPECT_EQ(checkpoint->deaths, 1);
  EXPECT_EQ(earlier, 1);
  EXPECT_TRUE(enemy->isEnemyDead);
  EXPECT_FALSE(agent->enabled());
  EXPECT_FALSE(collider->enabled());
  EXPECT_TRUE(body->useGravity());
  EXPECT_TRUE(object) << "removed at the end of the frame, not at once";
  tw.Step();
  EXPECT_FALSE(object);
}

TEST_F(StandIn, TheForceHandsThrowKillsItToo) {
  DeathCounter* checkpoint = tw->CreateObject("CheckPoint")->AddComponent<DeathCounter>();
  enemy->InitDeathEvent(checkpoint);
  // The throw already counts as the death, so the Kill after it must leave the count at 1.
  enemy->KillCharacter(10.0f, Vector3(0, 1, 0));
  enemy->Kill();
  EXPECT_EQ(checkpoint->deaths, 1);
}

// Skips the fixture, so there is no game manager or player either. Getting through Kill and the
// step that follows, with a null checkpoint, is itself the check.
TEST(StandInBare, DiesWithoutBodyAgentOrCheckpoint) {
  test::TestWorld tw{0.02};
  StandInEnemy* enemy = tw->CreateObject("Runner")->AddComponent<StandInEnemy>();
  tw.Step();
  enemy->InitDeathEvent(nullptr);
  enemy->Kill();
  EXPECT_TRUE(enemy->isEnemyDead);
  tw.Step();
}

}  // namespace
