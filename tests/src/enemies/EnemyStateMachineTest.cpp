#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "src/enemies/EnemyKind.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The player's side: alive or not, as the walking enemies read it.
class FakePlayer : public Component, public ICharacterInterface {
 public:
  bool alive = true;
  void Kill() override { alive = false; }
  bool IsAlive() const override { return alive; }
};

// A walking kind as the basic enemy drives the machine: every physics step while neither
// paused nor dead, with TargetAlive answered by the player. It records what the states ask of it.
class Walker : public EnemyKind<Walker> {
 public:
  std::vector<std::string> calls;
  int step = 0;  // physics steps run by the machine
  void Start() override { InitialiseEnemy(); }
  void PhysicsTick() override {
    if (isPaused || isEnemyDead) return;
    ++step;
    RunStateMachine();
  }
  bool TargetAlive() const override {
    ICharacterInterface* p = TargetCharacterInterface();
    return p && p->IsAlive();
  }
  void Attack() override { calls.push_back("Attack@" + std::to_string(step)); }
  void Chase() override { calls.push_back("Chase"); }
  void RotateTowardsTarget() override { calls.push_back("Rotate@" + std::to_string(step)); }
  void CheckForOpponent() override { calls.push_back("CheckForOpponent"); }
  void Kill() override {
    if (isEnemyDead) return;
    RunDeathSteps();
  }
};

// A player and one walking enemy with an agent, one physics step per frame.
struct Scene {
  test::TestWorld tw{0.02};
  FakePlayer* player = nullptr;
  Walker* enemy = nullptr;
  NavMeshAgent* agent = nullptr;

  explicit Scene(float distance, bool alive = true) {
    GameObject* p = tw->CreateObject("Player");
    player = p->AddComponent<FakePlayer>();
    player->alive = alive;
    Walker::Player = p;
    GameObject* e = tw->CreateObject("Enemy");
    agent = e->AddComponent<NavMeshAgent>();
    enemy = e->AddComponent<Walker>();
    enemy->enemyData.detectionRange = 10;
    enemy->enemyData.attackRange = 2;
    enemy->enemyData.attackWaitTime = 1;
    enemy->enemyData.targetOffset = {0, 0, -1};
    PlacePlayer(distance);
  }
  void PlacePlayer(float distance) { player->transform().SetPosition({0, 0, distance}); }
  // Runs n physics steps and returns the state name after each.
  std::vector<std::string> States(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      tw.Step();
      out.push_back(enemy->currentStateName);
    }
    return out;
  }
};

using Names = std::vector<std::string>;

TEST(StateMachine, StartsFromTheDataAndIdle) {
  Scene s(50);
  s.enemy->enemyData.rotationSpeed = 7;
  s.tw.Step();
  EXPECT_EQ(s.enemy->DetectRange(), 10);
  EXPECT_EQ(s.enemy->AttackRange(), 2);
  EXPECT_EQ(s.enemy->AttackWaitTime(), 1);
  EXPECT_EQ(s.enemy->RotationSpeed(), 7);
  EXPECT_TRUE(Equal(s.enemy->TargetOffset(), Vector3(0, 0, -1)));
  EXPECT_EQ(s.enemy->Agent(), s.agent);
  EXPECT_EQ(s.enemy->TargetCharacterInterface(), s.player);
  EXPECT_EQ(s.enemy->TargetObject(), &s.player->gameObject());
  EXPECT_EQ(s.enemy->EnemyObject(), &s.enemy->gameObject());
  EXPECT_EQ(s.enemy->currentStateName, "INPCIdle");
}

TEST(StateMachine, TransitionsFollowDistanceAndTargetLife) {
  struct Case {
    const char* name;
    float distance;
    bool alive;
    Names states;
  };
  const Case cases[] = {
      {"far away stays idle", 50, true, {"INPCIdle", "INPCIdle", "INPCIdle"}},
      {"detected then chased", 5, true, {"INPCChaseState", "INPCChaseState", "INPCChaseState"}},
      {"in range goes through chase to attack", 1, true, {"INPCChaseState", "INPCAttackState", "INPCAttackState"}},
      // Idle does not look at TargetAlive, chase does.
      {"dead target alternates", 5, false, {"INPCChaseState", "INPCIdle", "INPCChaseState", "INPCIdle"}},
      {"dead target in range never attacks", 1, false, {"INPCChaseState", "INPCIdle", "INPCChaseState"}},
      // The range tests are strict: exactly at a range counts as outside.
      {"at detect range stays idle", 10, true, {"INPCIdle", "INPCIdle"}},
      {"at attack range keeps chasing", 2, true, {"INPCChaseState", "INPCChaseState"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(c.distance, c.alive);
    EXPECT_EQ(s.States(static_cast<int>(c.states.size())), c.states);
  }
}

TEST(StateMachine, ChaseSendsTheAgentToThePlayerPlusTheOffset) {
  Scene s(5);
  s.player->transform().SetPosition({3, 0, 4});
  s.States(2);
  EXPECT_TRUE(Equal(s.agent->destination(), Vector3(3, 0, 3)));
  EXPECT_EQ(s.enemy->calls, Names{"Chase"});
}

TEST(StateMachine, IdleWithoutTargetStaysIdleAndUnboundIdleAsksNothing) {
  Scene s(1);
  Walker::Player = nullptr;
  EXPECT_EQ(s.States(3), (Names{"INPCIdle", "INPCIdle", "INPCIdle"}));
  EXPECT_TRUE(s.enemy->calls.empty());  // the kinds never bind the idle state
}

// The strike comes once the timer passes AttackWaitTime, strictly: a timer equal to it waits.
TEST(StateMachine, StrikesOnlyOnceTheTimerExceedsTheWait) {
  struct Case {
    float wait;
    std::vector<int> strikeSteps;  // step 1 is idle, step 2 chase, the first attack step is 3
  };
  const Case cases[] = {
      {0.0f, {3, 4, 5, 6, 7, 8}},
      {0.03f, {4, 6, 8}},
      {0.04f, {5, 8}},  // after two steps the timer equals the wait: no strike on step 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    Scene s(1);
    s.enemy->enemyData.attackWaitTime = c.wait;
    s.tw.Step(8);
    Names want;
    for (int k : c.strikeSteps) {
      want.push_back("Rotate@" + std::to_string(k));
      want.push_back("Attack@" + std::to_string(k));
    }
    EXPECT_EQ(s.enemy->calls, want);
  }
}

TEST(StateMachine, LeavingTheRangeRestoresTurningAndKeepsTheTimer) {
  Scene s(1);
  s.enemy->enemyData.attackWaitTime = 0.07f;
  s.States(4);  // idle, chase, then two attack steps: the timer holds 0.04
  ASSERT_EQ(s.enemy->currentStateName, "INPCAttackState");
  s.agent->angularSpeed = 0;  // as the enemy's own turning leaves it while striking
  s.PlacePlayer(5);
  EXPECT_EQ(s.States(1), Names{"INPCChaseState"});
  EXPECT_EQ(s.agent->angularSpeed, 800);
  s.PlacePlayer(1);
  s.enemy->calls.clear();
  // Back in range: step 6 hands over to attack, step 7 makes 0.06, step 8 passes the wait.
  EXPECT_EQ(s.States(3), (Names{"INPCAttackState", "INPCAttackState", "INPCAttackState"}));
  EXPECT_EQ(s.enemy->calls, (Names{"Rotate@8", "Attack@8"}));
}

TEST(StateMachine, TheDeadStateKillsAndStays) {
  Scene s(50);
  int deaths = 0;
  s.enemy->OnDie.Add([&] { ++deaths; });
  s.tw.Step();
  INPCState* dead = s.enemy->DeatState();
  EXPECT_EQ(dead->DoState(s.enemy), dead);
  EXPECT_EQ(dead->DoState(s.enemy), dead);
  EXPECT_EQ(deaths, 1);
}

}  // namespace
