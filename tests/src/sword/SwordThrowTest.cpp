#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/player/PlayerSwordAnimationComponent.h"
#include "src/presentation/AutoDestroy.h"
#include "src/presentation/ObjectPooler.h"
#include "src/sword/Sword.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// What became of one enemy, kept outside it: its object is gone after its death.
struct Fate {
  int kills = 0;
  int lastEnemyRaisedBefore = -1;  // what the throw had raised when it died
  std::string cause;
};

// An enemy that dies as the kinds do: once, its object gone at the end of the frame.
class Target : public EnemyBehaviour {
 public:
  Fate* fate = nullptr;
  const int* lastEnemyRaised = nullptr;
  void Kill() override {
    if (fate->kills++) return;
    fate->lastEnemyRaisedBefore = *lastEnemyRaised;
    fate->cause = std::string(KillCauseName(killCause));
    Destroy(&gameObject());
  }
};

// The saber as the game hangs it: under a rig, a kinematic body, a spin, an animator with the
// sword pose, and a blade with a trigger reach. A pool list whose pool 4 holds hit effects.
struct Throw : ::testing::Test {
  test::TestWorld tw{0.02};
  GameManager* gm = nullptr;
  PlayerManager* pm = nullptr;
  ObjectPooler* pooler = nullptr;
  Sword* sword = nullptr;
  GameObject* rig = nullptr;
  int began = 0, ended = 0, lastEnemy = 0;
  std::deque<Fate> fates;

  void SetUp() override {
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    pm = tw->CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    pm->SwordThrowBegan.Add([this] { ++began; });
    pm->SwordThrowEnded.Add([this] { ++ended; });
    pm->LastEnemyKilledInSwordThrowAction.Add([this] { ++lastEnemy; });
    tw->resources().RegisterTemplate("Hit", [](World& w) { return w.CreateObject("Hit"); });
    pooler = tw->CreateObject("Pools")->AddComponent<ObjectPooler>();
    pooler->PoolObjectList = {{"Hit", {}, 0}, {"Hit", {}, 0}, {"Hit", {}, 0}, {"Hit", {}, 0}, {"Hit", {}, 2}};
    rig = tw->CreateObject("CameraRig");
    rig->transform().SetPosition({0, 3, -5});
    GameObject* s = tw->CreateObject("Sword", &rig->transform());
    s->transform().SetLocalPosition({0.1f, -0.6f, 2});
    s->transform().SetLocalEulerAngles({18, 0, 0});
    s->AddComponent<Rigidbody>()->SetIsKinematic(true);
    s->AddComponent<AutoRotate>()->SetEnabled(false);
    auto* animator = s->AddComponent<Animator>();
    s->AddComponent<PlayerSwordAnimationComponent>()->playerSwordAnimator = animator;
    sword = s->AddComponent<Sword>();
    sword->throwSpeed = 8;
    sword->returnDistanceThreshold = 0.05f;
    sword->throwTimeLimit = 1;
    GameObject* blade = tw->CreateObject("Blade", &s->transform());
    auto* reach = blade->AddComponent<CapsuleCollider>();
    reach->SetIsTrigger(true);
    reach->SetRadius(0.3f);
    sword->saberMeshObject = blade;
    tw.Step();
  }

  // The enemy's object and what becomes of it.
  std::pair<GameObject*, const Fate*> MakeEnemy(Vector3 at, bool withBody = true) {
    GameObject* go = tw->CreateObject("Shooter");
    go->SetTag("Enemy");
    go->transform().SetPosition(at);
    if (withBody) {
      go->AddComponent<CapsuleCollider>()->SetRadius(0.4f);
      go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    auto* t = go->AddComponent<Target>();
    t->lastEnemyRaised = &lastEnemy;
    t->fate = &fates.emplace_back();
    return {go, t->fate};
  }
  std::vector<std::string> ThrowEvents() const {
    std::vector<std::string> out;
    for (const Json& e : tw.Events("throw")) out.push_back(e["event"].get<std::string>());
    return out;
  }
  void RunUntilBack(float limit = 10) {
    for (float t = 0; t < limit && sword->throwMode; t += 0.02f) tw.Step();
  }
  Transform& Blade() { return sword->transform(); }
};

TEST_F(Throw, WithNoEnemyItFliesStraightBackAndEndsNextFrame) {
  sword->ThrowSword();
  EXPECT_TRUE(sword->throwMode);
  EXPECT_TRUE(sword->returningToPlayer);
  EXPECT_TRUE(gm->InMeleeCombat);
  EXPECT_FALSE(Sword::CanMove);
  EXPECT_TRUE(sword->GetComponent<AutoRotate>()->enabled());
  tw.Step();
  EXPECT_FALSE(sword->throwMode);
  EXPECT_EQ(ThrowEvents(), (std::vector<std::string>{"start", "return", "end"}));
  EXPECT_EQ(began, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(gm->InMeleeCombat);
  EXPECT_TRUE(Sword::CanMove);
  EXPECT_FALSE(sword->GetComponent<AutoRotate>()->enabled());
  EXPECT_TRUE(tw.Logged("0 enemies to throw and hit"));
  EXPECT_TRUE(tw.Logged("Returning to player, 0 enemies remaining"));
}

// Through a group by real contacts: each enemy in the order found, the effect at each, the
// last-enemy callback before the last death, then home with the pose it left with.
TEST_F(Throw, FliesFromEnemyToEnemyAndHome) {
  auto [a, aFate] = MakeEnemy({-2, 0, 20});
  auto [b, bFate] = MakeEnemy({2, 0, 24});
  const Vector3 home = Blade().localPosition();
  const Vector3 pose = Blade().localEulerAngles();
  sword->ThrowSword();
  EXPECT_TRUE(Equal(Blade().localScale(), Vector3(1.2f)));
  EXPECT_TRUE(tw.Logged("2 enemies to throw and hit"));
  EXPECT_EQ(sword->currentThrowTarget.get(), a);
  RunUntilBack();
  EXPECT_EQ(aFate->kills, 1);
  EXPECT_EQ(bFate->kills, 1);
  EXPECT_EQ(aFate->cause, "throw");
  EXPECT_EQ(aFate->lastEnemyRaisedBefore, 0);
  EXPECT_EQ(bFate->lastEnemyRaisedBefore, 1) << "raised before the last enemy's Kill";
  EXPECT_EQ(lastEnemy, 1);
  EXPECT_EQ(ThrowEvents(), (std::vector<std::string>{"start", "target", "target", "return", "end"}));
  EXPECT_EQ(tw.Events("throw")[1]["enemy"], "Shooter");
  EXPECT_TRUE(tw.Logged("Hit an enemy during throw via TRIGGER"));
  int shown = 0;
  for (auto& copy : pooler->PoolObjectList[4].m_PoolList)
    if (auto* timer = copy->GetComponent<AutoDisable>()) {
      ++shown;
      EXPECT_FLOAT_EQ(timer->TimeToDisable(), 3);
    }
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(Equal(Blade().localPosition(), home));
  EXPECT_TRUE(Equal(Blade().localEulerAngles(), pose));
  EXPECT_TRUE(Equal(Blade().localScale(), Vector3(0.8f)));
}

// Both contact kinds kill only an enemy still on the list; only the trigger shows the effect
// and raises the last-enemy callback.
TEST_F(Throw, ContactsKillOnlyListedEnemiesAndOnlyTheTriggerReportsTheLast) {
  struct Case {
    const char* name;
    bool trigger;
    int effects, lastEnemyCalls;
  };
  auto* wall = tw->CreateObject("Wall")->AddComponent<SphereCollider>();
  for (const Case c : {Case{"trigger", true, 1, 1}, Case{"collision", false, 0, 0}}) {
    SCOPED_TRACE(c.name);
    lastEnemy = 0;
    auto [listed, listedFate] = MakeEnemy({0, 0, 30}, false);
    sword->ThrowSword();
    auto [late, lateFate] = MakeEnemy({0, 0, 40}, false);  // after the search: not listed
    auto touch = [&](GameObject* go) {
      if (c.trigger) {
        sword->OnTriggerBegin(*go->AddComponent<SphereCollider>());
      } else {
        Collision hit;
        hit.gameObject = go;
        sword->OnCollisionBegin(hit);
      }
    };
    auto effectsShown = [&] {
      int n = 0;
      for (auto& copy : pooler->PoolObjectList[4].m_PoolList) n += copy->activeSelf();
      return n;
    };
    touch(&wall->gameObject());
    touch(late);
    EXPECT_EQ(lateFate->kills, 0);
    EXPECT_EQ(listedFate->kills, 0);
    const int before = effectsShown();
    touch(listed);
    EXPECT_EQ(listedFate->kills, 1);
    EXPECT_EQ(effectsShown() - before, c.effects);
    EXPECT_EQ(lastEnemy, c.lastEnemyCalls);
    EXPECT_TRUE(sword->returningToPlayer);
    EXPECT_TRUE(tw.Logged(c.trigger ? "Hit an enemy during throw via TRIGGER" : "Hit an enemy during throw via COLLISION"));
    RunUntilBack();
    Destroy(late);
    tw.Step();
  }
}

// A target destroyed in flight sends the blade back; the enemies left stay listed, and the next
// throw appends the ones it finds after them and flies at the first that still exists.
TEST_F(Throw, ATargetGoneMidFlightSendsItBackAndTheRestWait) {
  auto [a, aFate] = MakeEnemy({0, 0, 30}, false);
  auto [b, bFate] = MakeEnemy({0, 0, 40}, false);
  sword->ThrowSword();
  tw.Step(3);
  a->GetComponent<Target>()->Kill();
  tw.Step(2);  // gone at the end of the first
  EXPECT_TRUE(sword->returningToPlayer);
  RunUntilBack();
  EXPECT_EQ(sword->allEnemies.back().get(), b);
  sword->ThrowSword();
  EXPECT_EQ(sword->allEnemies.size(), 2u);  // b, then b found again
  EXPECT_EQ(sword->currentThrowTarget.get(), b);
  EXPECT_FALSE(sword->returningToPlayer);
  EXPECT_EQ(bFate->kills, 0);
}

// An enemy the blade can never touch (no collider) is given up after throwTimeLimit; the blade
// comes home and the enemy leaves the list.
TEST_F(Throw, AnUntouchableTargetTimesOutAndTheBladeComesHome) {
  MakeEnemy({0, 0, 30}, false);
  sword->ThrowSword();
  const float start = Time::time();
  while (sword->throwMode && !sword->returningToPlayer) tw.Step();
  EXPECT_NEAR(Time::time() - start, 1.0f, 0.021f);
  RunUntilBack();
  EXPECT_FALSE(sword->throwMode);
  EXPECT_TRUE(sword->allEnemies.empty());
  EXPECT_EQ(ThrowEvents(), (std::vector<std::string>{"start", "target", "timeout", "return", "end"}));
  EXPECT_EQ(tw.Events("throw")[2]["enemy"], "Shooter");
}

// 1.2 in flight and 0.8 after every return, whatever it was before.
TEST_F(Throw, ScalesAreSetNotMultiplied) {
  for (float before : {0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(before);
    Blade().SetLocalScale(Vector3(before));
    sword->ThrowSword();
    EXPECT_TRUE(Equal(Blade().localScale(), Vector3(1.2f)));
    RunUntilBack();
    EXPECT_TRUE(Equal(Blade().localScale(), Vector3(0.8f)));
  }
}

// With pool 4 used up a hit shows no effect and says so once; the kills still happen.
TEST_F(Throw, AnExhaustedHitPoolSkipsTheEffectAndLogsOnce) {
  for (auto& copy : pooler->PoolObjectList[4].m_PoolList) copy->SetActive(true);
  auto [a, aFate] = MakeEnemy({0, 0, 30}, false);
  auto [b, bFate] = MakeEnemy({0, 0, 31}, false);
  sword->ThrowSword();
  sword->OnTriggerBegin(*a->AddComponent<SphereCollider>());
  sword->OnTriggerBegin(*b->AddComponent<SphereCollider>());
  EXPECT_EQ(aFate->kills + bFate->kills, 2);
  int lines = 0;
  for (const std::string& line : tw.LogLines()) lines += line.find("pool 4") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// --- the melee finisher ---

struct Melee : Throw {
  int runnerKills = 0;
  void SetUp() override {
    Throw::SetUp();
    gm->PlayerKilledRunnerAction.Add([this] { ++runnerKills; });
  }
  void Swipe(float dx) { sword->HandleSwipeGesture({540, 800}, {540 + dx, 810}); }
};

TEST_F(Melee, TheDemandedSwipeLungesAndKillsThreeQuartersOfASecondLater) {
  struct Case {
    InputType demand;
    float dx;
    Vector3 offset;
    PlayerSwordAnimState slash;
  };
  const Case cases[] = {{InputType::SwipeRight, 300, {0.3f, 0.05f, 0}, PlayerSwordAnimState::slashLeftToRight},
                        {InputType::SwipeLeft, -300, {-0.3f, 0.05f, 0}, PlayerSwordAnimState::slashRightToLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(InputTypeName(c.demand));
    runnerKills = 0;
    gm->RunnerAttackingAction.Invoke(c.demand);
    EXPECT_TRUE(sword->meleeMode);
    EXPECT_TRUE(tw.Logged(std::string("MELEE INPUT REQUIRED: ") + InputTypeName(c.demand)));
    Swipe(-c.dx);  // the wrong way: nothing but the note
    EXPECT_TRUE(sword->meleeMode);
    EXPECT_EQ(sword->latestMeleeInputType, c.demand == InputType::SwipeRight ? InputType::SwipeLeft : InputType::SwipeRight);
    EXPECT_TRUE(Sword::CanMove);
    Swipe(0.001f);  // vertical: not a melee swipe
    const Vector3 before = Blade().position();
    Swipe(c.dx);
    EXPECT_TRUE(Equal(Blade().position(), before + c.offset));
    EXPECT_FALSE(Sword::CanMove);
    EXPECT_TRUE(sword->m_animator->enabled());
    EXPECT_EQ(sword->m_animator->GetInteger("AnimStateInt"), static_cast<int>(c.slash));
    tw.RunFor(0.73f);
    EXPECT_EQ(runnerKills, 0);
    tw.RunFor(0.04f);
    EXPECT_EQ(runnerKills, 1);
    tw.RunFor(0.25f);
    EXPECT_TRUE(Equal(Blade().position(), before)) << "back where the lunge found it";
    EXPECT_FALSE(sword->meleeMode);
    EXPECT_TRUE(Sword::CanMove);
    EXPECT_FALSE(sword->m_animator->enabled());
    EXPECT_EQ(sword->latestMeleeInputType, InputType::TapTap);
  }
  const auto melee = tw.Events("melee");
  ASSERT_EQ(melee.size(), 4u);
  EXPECT_EQ(melee[0]["event"], "demanded");
  EXPECT_EQ(melee[1]["event"], "finished");
  EXPECT_EQ(melee[1]["direction"], "SwipeRight");
}

// Two reports of the matching swipe within the finisher's second lunge twice: the offset goes on
// and comes off twice, and the runners hear the kill twice.
TEST_F(Melee, ASecondReportLungesAgain) {
  gm->RunnerAttackingAction.Invoke(InputType::SwipeRight);
  const Vector3 rest = Blade().position();
  Swipe(300);
  tw.Step();
  Swipe(320);
  EXPECT_TRUE(Equal(Blade().position(), rest + 2.0f * sword->meleeRightOffset));
  tw.RunFor(1.1f);
  EXPECT_EQ(runnerKills, 2);
  EXPECT_TRUE(Equal(Blade().position(), rest));
}

}  // namespace
