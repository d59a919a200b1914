/*
 * Runs the two walking enemy kinds through detection, chase, strike, pause, throw and death, then
 * through spawning from a checkpoint's grid. The fixture supplies the player, a sound hub and a
 * ragdoll template, and Make assembles a walker of either kind. Tests move walkers by hand, let
 * simulated time pass, and read the outcome from the components and from the trace's walker, kill
 * and sound events. Distances and waits are picked to fall clearly on one side of the ranges and
 * the one-second strike interval.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/BossEnemy.h"
#include "src/enemies/Enemy.h"
#include "src/game/CheckPoint.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerCharacter.h"
#include "src/presentation/SoundHub.h"
#include "src/projectiles/Weapon.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Records each AnimState asked for, so a test can read the latest from the back of the list. It
// has no engine animator to offer and ignores the saber boss's states.
struct FakeAnimator : Component, IAnimatorInterface {
  std::vector<AnimState> selected;
  engine::Animator* Animator() const override { return nullptr; }
  void SelectAnimState(AnimState s) override { selected.push_back(s); }
  void SelectAnimState(SaberBossAnimState) override {}
};

// Counts attacks instead of firing, so the player survives and repeated strikes can be counted.
struct CountingWeapon : Weapon {
  int shots = 0;
  void Attack() override { ++shots; }
};

// A game manager, the player at the origin and walkers placed by hand (no navigation mesh: the
// agents do not walk, the tests move the player). enemies.json's defaults: detection 10,
// attack 2, a strike every second.
struct Walkers : ::testing::Test {
  test::TestWorld tw{0.02};
  GameManager* gm = nullptr;
  GameObject* player = nullptr;
  PlayerCharacter* pc = nullptr;
  int ragdolls = 0;

  void SetUp() override {
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    tw->CreateObject("Sound")->AddComponent<SoundHub>();
    player = tw->CreateObject("Player");
    pc = player->AddComponent<PlayerCharacter>();
    gm->PlayerCharacter = player;
    // These are static and outlive a fixture, so each SetUp must point both kinds at the player of
    // its own world.
    EnemyKind<Enemy>::Player = player;
    EnemyKind<BossEnemy>::Player = player;
    tw->resources().RegisterTemplate("Ragdoll", [this](World& w) {
      // Counts every instantiation, which is how the throw test notices a second ragdoll.
      ++ragdolls;
      GameObject* root = w.CreateObject("Ragdoll");
      w.CreateObject("Part", &root->transform())->AddComponent<Rigidbody>();
      return root;
    });
  }

  // Adds the kind after its sibling components, so they are already on the object when it arrives.
  // The animator is assigned before the world steps again; callers that want to inspect it pass a
  // pointer to receive it.
  template <class Kind>
  Kind* Make(Vector3 at, FakeAnimator** animator = nullptr) {
    GameObject* go = tw->CreateObject(std::string(Kind::kType));
    go->transform().SetPosition(at);
    go->AddComponent<CapsuleCollider>();
    go->AddComponent<Rigidbody>()->SetUseGravity(false);
    go->AddComponent<NavMeshAgent>();
    go->AddComponent<DamageComponent>();
    auto* anim = go->AddComponent<FakeAnimator>();
    if (animator) *animator = anim;
    auto* k = go->AddComponent<Kind>();
    k->animatorObject = anim;
    return k;
  }

  std::vector<std::string> WalkerEvents() const {
    std::vector<std::string> out;
    for (const Json& e : tw.Events("walker")) out.push_back(e["event"].get<std::string>());
    return out;
  }
};

TEST_F(Walkers, IdleUntilDetectedThenChaseThenStrikeKillsThePlayer) {
  FakeAnimator* anim = nullptr;
  Enemy* e = Make<Enemy>({0, 0, 15}, &anim);
  tw.RunFor(0.5f);
  EXPECT_FALSE(e->isChasing()) << "15 units: beyond the detection range";
  const auto registered = gm->Characters();
  EXPECT_NE(std::find(registered.begin(), registered.end(), e), registered.end());

  // 8 units is inside the detection range of 10 but outside the attack range of 2, so the walker
  // must chase and not strike.
  e->transform().SetPosition({0, 0, 8});
  tw.RunFor(0.1f);
  EXPECT_TRUE(e->isChasing());
  EXPECT_TRUE(Equal(e->Agent()->destination(), Vector3(0, 0, 0)));
  EXPECT_EQ(anim->selected.back(), AnimState::walk);

  e->transform().SetPosition({0, 0, 1.5f});
  tw.RunFor(0.5f);
  EXPECT_TRUE(e->isStriking());
  EXPECT_TRUE(pc->IsAlive()) << "the first strike waits attackWaitTime";
  // 0.5 s and 0.7 s make 1.2 s in range, just past the one-second wait, so exactly one strike has
  // landed.
  tw.RunFor(0.7f);
  EXPECT_FALSE(pc->IsAlive());
  EXPECT_EQ(WalkerEvents(), (std::vector<std::string>{"chase", "attack", "strike"}));
  ASSERT_FALSE(tw.Events("walker").empty());
  EXPECT_EQ(tw.Events("walker").back()["type"], "Enemy");

  tw.RunFor(2);
  EXPECT_EQ(WalkerEvents().back(), "strike") << "a dead player is struck no more";
}

TEST_F(Walkers, TheBossEnemyStrikesWithItsWeapon) {
  BossEnemy* b = Make<BossEnemy>({0, 0, 1.5f});
  auto* gun = tw->CreateObject("Gun", &b->transform())->AddComponent<CountingWeapon>();
  b->weapon = gun;
  tw.RunFor(2.5f);
  // With a strike every second, 2.5 s holds the ones near 1 s and 2 s; the third would come near 3
  // s.
  EXPECT_EQ(gun->shots, 2);
  EXPECT_TRUE(pc->IsAlive());
}

TEST_F(Walkers, APausedWalkerNeitherTurnsNorStrikesAndADeadOneNeverRunsAgain) {
  Enemy* e = Make<Enemy>({0, 0, 1.5f});
  tw.Step();
  // The pause must also last through the second half of the test: this walker stays within attack
  // range, and if it resumed, it could kill the player and spoil the check on the dead one.
  e->SetPause(true);
  const Quaternion facing = e->transform().rotation();
  tw.RunFor(2);
  EXPECT_TRUE(pc->IsAlive());
  EXPECT_LT(Angle(e->transform().rotation(), facing), 1e-4f);
  // The step before the pause may already have logged a chase or an attack, so only a strike is
  // ruled out.
  EXPECT_TRUE(WalkerEvents().empty() || WalkerEvents().back() != "strike");

  BossEnemy* b = Make<BossEnemy>({0, 0, 1.5f});
  tw.Step();
  b->Kill();
  tw.RunFor(2);
  EXPECT_TRUE(pc->IsAlive());
  EXPECT_FALSE(b->Agent()->enabled());
}

// A throw names its cause on the enemy; a thrown basic enemy leaves one ragdoll however often
// it is thrown and goes at once, the boss enemy keeps its own body for 4 s. Every death is one
// kill line with a thump, and blackens the body.
TEST_F(Walkers, ThrownWalkersDieOnceWithTheirRagdollOrTheirOwnBody) {
  // Both stand about 15.3 units from the player, beyond detection, so no chase disturbs the throw.
  Enemy* e = Make<Enemy>({3, 0, 15});
  BossEnemy* b = Make<BossEnemy>({-3, 0, 15});
  tw.Step();
  Ref<GameObject> enemyObject = &e->gameObject();
  Ref<GameObject> bossObject = &b->gameObject();
  e->KillCharacter(5, {0, 2, 1});
  // Comes in the same frame, while the object still exists, so only the enemy's own death guard
  // can prevent a second ragdoll and kill line.
  e->KillCharacter(5, {0, 2, 1});
  // Set before the throw, so the kill line must keep this cause and not fall back to force.
  b->killCause = KillCause::Fan;
  b->KillCharacter(5, {0, 2, 1});
  tw.Step();
  EXPECT_EQ(ragdolls, 1);
  EXPECT_FALSE(enemyObject);
  ASSERT_TRUE(bossObject);
  // Speed 5 times (0, 2, 1) gives (0, 10, 5), less a little for gravity. A normalised direction
  // would give about (0, 4.5, 2.2) and fail both checks.
  const Vector3 v = b->rigidBody->velocity();
  EXPECT_NEAR(v.z, 5, 0.1f) << "its own body flies";
  EXPECT_GT(v.y, 8);
  // With the step above, this reaches 3.82 s, short of the 4 s; the next 0.4 s passes it.
  tw.RunFor(3.8f);
  EXPECT_TRUE(bossObject);
  tw.RunFor(0.4f);
  EXPECT_FALSE(bossObject);

  const auto kills = tw.Events("kill");
  ASSERT_EQ(kills.size(), 2u);
  EXPECT_EQ(kills[0]["type"], "Enemy");
  EXPECT_EQ(kills[0]["cause"], "force") << "a throw nobody names is the force hand's";
  EXPECT_EQ(kills[1]["type"], "BossEnemy");
  EXPECT_EQ(kills[1]["cause"], "fan");
  int thumps = 0;
  for (const Json& s : tw.Events("sound")) thumps += s.value("name", "") == "thump";
  EXPECT_EQ(thumps, 2);
}

// The grid codes of tiles.json put walkers in their cells; their deaths complete the checkpoint.
TEST_F(Walkers, CellCodesSpawnWalkersThatTheCheckpointCounts) {
  // The \"ordinary\" cell is filled from the Shooter template, here a bare object with no enemy
  // component.
  for (const char* kind : {"Enemy", "BossEnemy", "Shooter"})
    tw->resources().RegisterTemplate(kind, [this, kind](World&) -> GameObject* {
      if (std::string(kind) == "Enemy") return &Make<Enemy>({0, 0, 30})->gameObject();
      if (std::string(kind) == "BossEnemy") return &Make<BossEnemy>({0, 0, 30})->gameObject();
      return tw->CreateObject("Shooter");
    });
  auto* cp = tw->CreateObject("CheckPoint")->AddComponent<CheckPoint>();
  Json grid = Json::parse(R"({"GridSize": 1, "Length": 3, "Width": 1, "CellCodes": ["Enemy", "ordinary", "BossEnemy"]})");
  std::string error;
  ASSERT_TRUE(ReadFields(grid, cp->gridData, "gridData", &error)) << error;
  int completed = 0;
  cp->CheckPointCompleteAction.Add([&] { ++completed; });
  cp->SpawnEnemies();
  EXPECT_EQ(cp->TotalEnemies(), 3);
  // Finds two of the three spawned, since the bare shooter has no EnemyBehaviour. Its death is
  // therefore reported by hand below, and that third count completes the checkpoint.
  const auto walkers = tw->FindObjectsOfType<EnemyBehaviour>();
  ASSERT_EQ(walkers.size(), 2u);
  for (EnemyBehaviour* w : walkers) w->Kill();
  EXPECT_EQ(cp->KilledEnemies(), 2);
  cp->CountDeath();  // the shooter's
  EXPECT_EQ(completed, 1);

  // One list holds an unknown name, the other value is not a list at all; either way the error
  // must name the field.
  for (const char* bad : {R"(["Enemy", "Goblin"])", R"("Enemy")"}) {
    SCOPED_TRACE(bad);
    GridData g;
    Json j = Json::parse(std::string(R"({"Length": 2, "CellCodes": )") + bad + "}");
    error.clear();
    EXPECT_FALSE(ReadFields(j, g, "gridData", &error));
    EXPECT_NE(error.find("CellCodes"), std::string::npos) << error;
  }
}

}  // namespace
