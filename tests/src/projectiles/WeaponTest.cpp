#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "src/enemies/DamageCollider.h"
#include "src/game/PlayerManager.h"
#include "src/presentation/AutoDestroy.h"
#include "src/presentation/ObjectPooler.h"
#include "src/projectiles/Ak.h"
#include "src/projectiles/Bullet.h"
#include "src/projectiles/BulletSequenceManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

GameObject* BuildTestBullet(World& w) {
  GameObject* go = w.CreateObject("Bullet");
  go->SetTag("Punch");
  go->AddComponent<SphereCollider>()->SetRadius(0.12f);
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(0.1f);
  body->SetFastBody(true);  // as the game's bullets
  auto* b = go->AddComponent<Bullet>();
  b->randomXMinAngle = b->randomXMaxAngle = 0;
  b->randomYMinAngle = b->randomYMaxAngle = 0;
  b->randomZMinAngle = b->randomZMaxAngle = 0;
  return go;
}

GameObject* Wall(World& w, const char* name, Vector3 at, Vector3 size, const char* tag = "Untagged") {
  GameObject* go = w.CreateObject(name);
  go->SetTag(tag);
  go->transform().SetPosition(at);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

// A shooter 10 m ahead of the player, its rifle at head height facing the player, bullets
// from a pool of four, sparks from a pool of two; the player's hit zone at the origin.
struct Combat : ::testing::Test {
  test::TestWorld tw{0.02};  // one physics step a frame
  ObjectPooler* pooler = nullptr;
  PlayerManager* pm = nullptr;
  BulletSequenceManager* sequence = nullptr;
  GameObject* shooter = nullptr;
  Ak* rifle = nullptr;

  void SetUp() override {
    tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
    tw->resources().RegisterTemplate("Bullet", BuildTestBullet);
    tw->resources().RegisterTemplate("Spark", [](World& w) { return w.CreateObject("Spark"); });
    pooler = tw->CreateObject("Pools")->AddComponent<ObjectPooler>();
    pooler->PoolObjectList = {{"Bullet", {}, 4}, {"Spark", {}, 0}, {"Spark", {}, 0}, {"Spark", {}, 2}};
    sequence = tw->CreateObject("Sequence")->AddComponent<BulletSequenceManager>();
    GameObject* player = tw->CreateObject("Player");
    pm = player->AddComponent<PlayerManager>();
    GameObject* zone = Wall(tw.world(), "HitZone", {0, 1, 0}, {1, 2, 1});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<DamageCollider>();
    shooter = tw->CreateObject("Shooter");
    shooter->transform().SetPosition({0, 0, 10});
    GameObject* gun = tw->CreateObject("Rifle", &shooter->transform());
    gun->transform().SetLocalPosition({0, 1, 0});
    gun->transform().SetRotation(LookRotation({0, 0, -1}));
    rifle = gun->AddComponent<Ak>();
    rifle->minXOffset = rifle->maxXOffset = rifle->minYOffset = rifle->maxYOffset = 0;
    tw.Step();  // pools fill
  }

  // Fires and steps one frame, so the bullet has started.
  Bullet* Fire() {
    firedAt = tw.Events("bullet").size();
    rifle->Attack();
    tw.Step();
    for (const auto& ref : pooler->PoolObjectList[0].m_PoolList)
      if (ref->activeSelf() && ref->GetComponent<Bullet>()->initalPos.get() == &rifle->gameObject() &&
          ref->serial() == tw.Events("shot").back().value("id", uint64_t{0}))
        return ref->GetComponent<Bullet>();
    return nullptr;
  }
  // Steps until the bullet has had an event of this kind since it was last fired, or time runs out.
  bool RunUntil(const Bullet* b, const char* event, float seconds = 2) {
    for (float t = 0; t < seconds; t += 0.02f) {
      const std::vector<Json> events = tw.Events("bullet");
      for (size_t i = firedAt; i < events.size(); ++i)
        if (events[i].value("id", uint64_t{0}) == b->gameObject().serial() && events[i].value("event", "") == event)
          return true;
      tw.Step();
    }
    return false;
  }
  size_t firedAt = 0;  // bullet events before the last shot
  std::vector<std::string> BulletEvents() {
    std::vector<std::string> out;
    for (const Json& e : tw.Events("bullet")) out.push_back(e.value("event", ""));
    return out;
  }
  int Vibrations() { return static_cast<int>(tw.Events("vibrate").size()); }
};

TEST_F(Combat, AShotLeavesTheMuzzleAlongItsForwardAndQueuesOnePattern) {
  rifle->targetBox = true;
  Bullet* b = Fire();
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->CanDamage());
  EXPECT_TRUE(b->GoToBox);
  EXPECT_TRUE(Equal(b->transform().position(), Vector3(0, 1, 9.6f)));  // one step out
  EXPECT_TRUE(Equal(b->GetComponent<Rigidbody>()->velocity(), Vector3(0, 0, -20)));
  EXPECT_TRUE(Equal(b->transform().forward(), Vector3(0, 0, -1)));
  ASSERT_EQ(sequence->attackCoordinates.size(), 1u);
  const Json shot = tw.Events("shot").back();
  EXPECT_EQ(shot.value("weapon", ""), "Rifle");
  EXPECT_EQ(shot.value("shooter", ""), "Shooter");

  // With every bullet in flight the shot is skipped and nothing is queued.
  for (int i = 0; i < 3; ++i) Fire();
  rifle->Attack();
  EXPECT_EQ(tw.Events("shot").size(), 4u);
  EXPECT_EQ(sequence->attackCoordinates.size(), 4u);
}

TEST_F(Combat, TheSpreadIsScaledForTheScreenWidthOnceNotAtEveryShot) {
  struct Case {
    int width;
    float min, max;
  };
  for (Case c : {Case{1080, -0.3f, 0.3f}, Case{1440, -0.4f, 0.4f}, Case{720, -0.2f, 0.2f}}) {
    SCOPED_TRACE(c.width);
    tw->SetScreenSize(c.width, 1920);
    rifle->minXOffset = -0.3f;
    rifle->maxXOffset = 0.3f;
    for (int shot = 0; shot < 3; ++shot) {
      rifle->Attack();
      EXPECT_NEAR(rifle->ShotMinXOffset(), c.min, 1e-5f);
      EXPECT_NEAR(rifle->ShotMaxXOffset(), c.max, 1e-5f);
      for (const auto& ref : pooler->PoolObjectList[0].m_PoolList) ref->SetActive(false);
    }
    EXPECT_FLOAT_EQ(rifle->minXOffset, -0.3f);
  }
}

TEST_F(Combat, TheSaberDeflectsABulletWhichThenNeverHurtsThePlayer) {
  GameObject* saber = Wall(tw.world(), "Blade", {0, 1, 5}, {1, 1, 0.5f}, "Sword");
  Wall(tw.world(), "Backstop", {0, 1, 14}, {4, 4, 0.5f});
  tw.Step();
  Bullet* b = Fire();
  ASSERT_TRUE(RunUntil(b, "deflected"));
  EXPECT_FALSE(b->CanDamage());
  EXPECT_EQ(Vibrations(), 1);
  GameObject* spark = pooler->PoolObjectList[3].m_PoolList[0].get();
  EXPECT_TRUE(spark->activeSelf());
  // At the blade's face, or up to the sweep's radius off it (a fast body's first contact).
  EXPECT_NEAR(spark->transform().position().z, 5.3f, 0.1f);
  // Back toward the rifle from the blade: 5 m in 1/5 s.
  EXPECT_TRUE(Equal(b->GetComponent<Rigidbody>()->velocity(), Vector3(0, 0, 25)));

  // The backstop sends it back at the player; with the blade gone it reaches the hit zone.
  saber->SetActive(false);
  ASSERT_TRUE(RunUntil(b, "hitPlayer"));
  EXPECT_EQ(BulletEvents(), (std::vector<std::string>{"deflected", "wall", "hitPlayer"}));
  EXPECT_EQ(pm->CurrentLives(), 3);
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_EQ(Vibrations(), 1);
}

// The saber's blade is a capsule of radius 0.05. The fastest bullet the game makes is one
// deflected from the farthest shooter, 25 units away: 125 units a second, 2.5 a step.
TEST_F(Combat, ABulletMeetsTheThinBladeAtTheFastestSpeedAndTwiceThat) {
  GameObject* saber = tw->CreateObject("Blade");
  saber->SetTag("Sword");
  saber->transform().SetPosition({0, 1, 5});
  auto* capsule = saber->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.05f);
  capsule->SetHeight(0.84f);
  capsule->SetDirection(0);  // across the bullet's path
  tw.Step();
  for (float speed : {20.0f, 125.0f, 250.0f}) {
    for (float x : {-0.3f, 0.0f, 0.3f}) {
      SCOPED_TRACE(testing::Message() << speed << " at x " << x);
      Bullet* b = Fire();
      b->transform().SetPosition({x, 1, 9});
      b->GetComponent<Rigidbody>()->SetVelocity({0, 0, -speed});
      ASSERT_TRUE(RunUntil(b, "deflected", 0.5f));
      EXPECT_FALSE(b->CanDamage());
      b->gameObject().SetActive(false);
      tw.Step();
    }
  }
}

TEST_F(Combat, AWallSendsABulletBackButKeepsItHarmful) {
  Wall(tw.world(), "Backstop", {0, 1, 14}, {4, 4, 0.5f});
  rifle->transform().SetRotation(LookRotation({0, 0, 1}));  // away from the player, at the wall
  tw.Step();
  Bullet* b = Fire();
  ASSERT_TRUE(RunUntil(b, "wall"));
  EXPECT_TRUE(b->CanDamage());
  EXPECT_TRUE(Equal(b->GetComponent<Rigidbody>()->velocity(), Vector3(0, 0, -20)));  // rifle - wall, x5
  ASSERT_TRUE(RunUntil(b, "hitPlayer"));
  EXPECT_EQ(pm->CurrentLives(), 2);
  EXPECT_EQ(Vibrations(), 1);
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_EQ(pooler->PoolObjectList[3].m_PoolList[0]->activeSelf(), false);  // no spark off a wall
}

TEST_F(Combat, AnInvinciblePlayerLosesNoLifeButTheBulletIsStillSwitchedOff) {
  pm->SwordThrowBegan.Invoke();  // makes the player invincible and switches bullet colliders off
  pm->SwordThrowEnded.Invoke();
  pm->MotionBeganAction.Invoke();  // invincible while carried
  Bullet* b = Fire();
  ASSERT_TRUE(RunUntil(b, "hitPlayer"));
  EXPECT_EQ(pm->CurrentLives(), 3);
  EXPECT_FALSE(b->gameObject().activeSelf());
}

// Collisions handed to the bullet directly, to walk every branch of its reply.
struct Reply : Combat {
  Collision HitBy(GameObject* other, Vector3 point, Vector3 normal) {
    Collision c;
    c.gameObject = other;
    c.contacts.push_back({point, normal, 0});
    return c;
  }
};

TEST_F(Reply, BoxTargetsTakeAboutHalfTheDeflectionsAndDropTheBoxes) {
  GameObject* tower = tw->CreateObject("Tower");
  GameObject* boxes[] = {tw->CreateObject("Box", &tower->transform()), tw->CreateObject("Box", &tower->transform())};
  boxes[0]->transform().SetPosition({-6, 0, 10});
  boxes[1]->transform().SetPosition({6, 0, 10});
  for (GameObject* box : boxes) box->SetTag("Box");
  GameObject* wall = Wall(tw.world(), "Wall", {0, 1, 4}, {1, 1, 1});
  rifle->targetBox = true;
  int toBox = 0, toShooter = 0;
  for (int i = 0; i < 200; ++i) {
    Bullet* b = Fire();
    b->transform().SetPosition({0, 1, 4.5f});
    b->OnCollisionBegin(HitBy(wall, {0, 1, 4.5f}, {0, 0, 1}));
    Vector3 v = b->GetComponent<Rigidbody>()->velocity();
    if (Equal(v, Vector3(-30, -5, 27.5f)) || Equal(v, Vector3(30, -5, 27.5f))) ++toBox;
    else if (Equal(v, Vector3(0, 0, 30))) ++toShooter;
    b->gameObject().SetActive(false);
  }
  EXPECT_EQ(toBox + toShooter, 200);
  EXPECT_NEAR(toBox, 100, 25);
  for (GameObject* box : boxes) {
    EXPECT_EQ(box->transform().parent(), nullptr);
    ASSERT_TRUE(box->GetComponent<AutoDestroy>());
    EXPECT_FLOAT_EQ(box->GetComponent<AutoDestroy>()->waitTime, 3);
  }
  tw.RunFor(3.1f);
  EXPECT_FALSE(boxes[0]->activeSelf());

  // With no box left in the scene every deflection goes back to the shooter.
  for (int i = 0; i < 20; ++i) {
    Bullet* b = Fire();
    b->OnCollisionBegin(HitBy(wall, {0, 1, 4.5f}, {0, 0, 1}));
    EXPECT_TRUE(Equal(b->GetComponent<Rigidbody>()->velocity(), Vector3(0, 0, 30)));
    b->gameObject().SetActive(false);
  }
}

TEST_F(Reply, WithItsShooterGoneABulletBouncesOffTheSurface) {
  GameObject* wall = Wall(tw.world(), "Wall", {0, 1, 4}, {1, 1, 1});
  Bullet* b = Fire();
  b->randomYMinAngle = b->randomYMaxAngle = 0.5f;
  tw->DestroyImmediate(shooter);
  // Heading -z into a surface tilted 45 degrees: reflected to +x, plus the random y.
  b->OnCollisionBegin(HitBy(wall, {0, 1, 4.5f}, Normalize(Vector3(1, 0, 1))));
  EXPECT_TRUE(Equal(b->GetComponent<Rigidbody>()->velocity(), Vector3(5, 2.5f, 0)));
  EXPECT_TRUE(b->CanDamage());
}

TEST_F(Reply, WithNoFreeSparkTheDeflectionGoesOnAndIsReportedOnce) {
  GameObject* saber = Wall(tw.world(), "Blade", {0, 1, 5}, {1, 1, 0.1f}, "Sword");
  for (int i = 0; i < 4; ++i) {
    Bullet* b = Fire();
    b->OnCollisionBegin(HitBy(saber, {0, 1, 5.05f}, {0, 0, 1}));
    EXPECT_FALSE(b->CanDamage());
  }
  EXPECT_TRUE(pooler->PoolObjectList[3].m_PoolList[1]->activeSelf());
  int warnings = 0;
  for (const Json& e : tw.Events("log")) warnings += e.value("level", "") == "warning";
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Vibrations(), 4);
}

TEST_F(Combat, AStalledBulletReturnsToItsPoolAndAnyFastFrameRestartsTheCount) {
  Bullet* b = Fire();
  b->minSpeed = 1;
  b->speedCheckTime = 0.5f;
  Rigidbody& body = *b->GetComponent<Rigidbody>();
  body.SetVelocity({0, 0.5f, 0});
  tw.RunFor(0.4f);
  body.SetVelocity({0, 5, 0});
  tw.Step();
  body.SetVelocity({0, 0.5f, 0});
  tw.RunFor(0.4f);
  EXPECT_TRUE(b->gameObject().activeSelf());
  tw.RunFor(0.12f);
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_EQ(BulletEvents(), std::vector<std::string>{"expired"});

  // A bullet that misses everything returns after its longest flight.
  Bullet* far = Fire();
  far->transform().SetRotation(LookRotation({0, 1, 0}));
  far->GetComponent<Rigidbody>()->SetVelocity({0, 20, 0});
  tw.RunFor(far->maxFlightTime - 0.1f);
  EXPECT_TRUE(far->gameObject().activeSelf());
  tw.RunFor(0.12f);
  EXPECT_FALSE(far->gameObject().activeSelf());
}

TEST_F(Combat, BulletCollidersAreOffDuringASwordThrow) {
  Bullet* early = Fire();
  auto* collider = early->GetComponent<SphereCollider>();
  pm->SwordThrowBegan.Invoke();
  EXPECT_FALSE(collider->enabled());
  Bullet* during = Fire();
  EXPECT_TRUE(during->GetComponent<SphereCollider>()->enabled());
  pm->SwordThrowEnded.Invoke();
  EXPECT_TRUE(collider->enabled());
  // Back in the pool it no longer listens.
  early->gameObject().SetActive(false);
  pm->SwordThrowBegan.Invoke();
  EXPECT_TRUE(collider->enabled());
  EXPECT_FALSE(during->GetComponent<SphereCollider>()->enabled());
}

}  // namespace
