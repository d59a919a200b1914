/*
 * Checks which contact events the physics world delivers, to whom, how often and in what order.
 * Each test places colliders in a Scene, attaches a ContactProbe to the objects of interest, moves
 * a body through velocity or its transform, and then compares the probes' logs with the expected
 * entries. Solid pairs give collision entries, while pairs with a trigger give begin, stay and
 * end. The last tests use handlers that change the world during delivery, where the remaining
 * events must still arrive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// A projectile of each shape fired at a wall: one begin on each side, normals facing back.
struct Shot {
  const char* name;
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing.
  void (*shape)(GameObject&);
};
const Shot kShots[] = {
    {"sphere", [](GameObject& g) { g.AddComponent<SphereCollider>()->SetRadius(0.25f); }},
    {"box", [](GameObject& g) { g.AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f}); }},
    {"capsule",
     [](GameObject& g) {
       auto* c = g.AddComponent<CapsuleCollider>();
       c->SetRadius(0.2f);
       c->SetHeight(0.8f);
       c->SetDirection(2);
     }},
    {"convex", [](GameObject& g) { g.AddComponent<MeshCollider>()->SetSharedMesh(CubeMesh(0.25f)); }},
};

TEST(ContactTest, ProjectileHittingWallReportsOneBeginWithNormalFacingBack) {
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.name);
    Scene s;
    TestWorld& tw = s.tw;
    // The wall is 0.5 thick around z = 5, so its near face lies at z = 4.75, the value the contact
    // points are compared with.
    auto* wall = s.Box("wall", {0, 1, 5}, {4, 4, 0.5f});
    auto* wallProbe = wall->AddComponent<ContactProbe>();
    auto* shotGo = tw->CreateObject("shot");
    shotGo->transform().SetPosition({0, 1, 0});
    shot.shape(*shotGo);
    auto* rb = shotGo->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* probe = shotGo->AddComponent<ContactProbe>();
    rb->SetVelocity({0, 0, 10});
    // At speed 10 the shot meets the wall in under half a second. The rest of the time would bring
    // out a second begin if the contact were reported again.
    tw.RunFor(1.5f);
    EXPECT_EQ(probe->Count("collision:wall"), 1);
    EXPECT_EQ(wallProbe->Count("collision:shot"), 1);
    ASSERT_EQ(probe->collisions.size(), 1u);
    const Collision& c = probe->collisions[0];
    EXPECT_EQ(c.collider, wall->GetComponent<Collider>());
    // The wall has a collider but no Rigidbody, so there is no body to report.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    for (const ContactPoint& p : c.contacts) {
      // The normal points from the other object toward the one receiving the event: back along -z
      // for the shot, and forward for the wall in the check further down.
      EXPECT_GT(Dot(p.normal, vec3::back), 0.95f);
      EXPECT_NEAR(p.point.z, 4.75f, 0.05f);  // on the wall's face
    }
    EXPECT_GT(c.relativeVelocity.z, 5.0f);
    EXPECT_GT(Dot(wallProbe->collisions[0].contacts[0].normal, vec3::forward), 0.95f);
    EXPECT_LT(shotGo->transform().position().z, 4.8f);  // it did not pass through
  }
}

// Ways a trigger contact ends: the body leaves, or its collider or object goes away mid-contact.
struct Ending {
  const char* name;
  // Null means nothing is done to the ball and it simply flies out of the zone.
  void (*end)(GameObject& ball);
  // False for the deactivated object, whose own probe no longer receives events. The zone hears
  // the end in all four cases.
  bool ballHearsEnd;
};
const Ending kEndings[] = {
    {"crossing", nullptr, true},
    {"collider disabled", [](GameObject& b) { b.GetComponent<Collider>()->SetEnabled(false); }, true},
    {"object deactivated", [](GameObject& b) { b.SetActive(false); }, false},
    {"object destroyed", [](GameObject& b) { engine::Destroy(&b); }, true},
};

TEST(ContactTest, TriggerBeginStayEndAcrossACrossingAndWhenTheOtherSideGoes) {
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    Scene s;
    TestWorld& tw = s.tw;
    // The zone fills z 1.5..2.5. With its radius of 0.25 the ball overlaps it while its centre is
    // between 1.25 and 2.75, about 15 steps at 0.1 each, so the three steps of staying fit well
    // inside.
    auto* zone = s.Box("zone", {0, 0, 2}, {2, 2, 1}, true);
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    auto* ball = s.Ball("ball", {0, 0, 0}, 0.25f);
    auto* ballProbe = ball->AddComponent<ContactProbe>();
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});  // 0.1 per step
    // Stay inside long enough to see stays, then end one way or another.
    for (int i = 0; i < 200 && zoneProbe->Count("begin:ball") == 0; ++i) tw.Step();
    ASSERT_EQ(zoneProbe->Count("begin:ball"), 1);
    EXPECT_EQ(ballProbe->Count("begin:zone"), 1);
    tw.Step(3);
    // One stay for each step after the one that reported the begin, which itself adds no stay.
    EXPECT_EQ(zoneProbe->Count("stay:ball"), 3);
    // Holds the log by its shared pointer, because destroying the ball also destroys the probe and
    // its reference to the list.
    auto ballLog = ballProbe->shared;
    if (ending.end) ending.end(*ball);
    tw.RunFor(1.0f);
    EXPECT_EQ(zoneProbe->Count("end:ball"), 1);
    EXPECT_EQ(std::count(ballLog->begin(), ballLog->end(), "end:zone"), ending.ballHearsEnd ? 1 : 0);
    EXPECT_EQ(zoneProbe->Count("begin:ball"), 1);
    // The end must come last: a later stay would mean the pair was still being tracked.
    EXPECT_EQ(zoneProbe->log.back(), "end:ball");
    // No collision events between a trigger and a solid.
    EXPECT_EQ(zoneProbe->Count("collision:ball"), 0);
  }
}

TEST(ContactTest, DisabledColliderReportsNothingAndReenabledOneDoes) {
  Scene s;
  TestWorld& tw = s.tw;
  auto* wall = s.Box("wall", {0, 0, 3}, {4, 4, 0.5f});
  // The zone fills z 1..2 and the wall begins at z = 2.75, so on its way the ball goes through the
  // trigger first and then meets the solid.
  auto* zone = s.Box("zone", {0, 0, 1.5f}, {2, 2, 1}, true);
  auto* wallProbe = wall->AddComponent<ContactProbe>();
  auto* zoneProbe = zone->AddComponent<ContactProbe>();
  auto* ball = s.Ball("ball", {0, 0, 0}, 0.25f);
  ball->GetComponent<Collider>()->SetEnabled(false);
  ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
  tw.RunFor(2.0f);
  EXPECT_TRUE(wallProbe->log.empty());
  EXPECT_TRUE(zoneProbe->log.empty());
  // The body keeps moving with its collider off: 2 seconds at speed 5 take it about 10 units.
  EXPECT_GT(ball->transform().position().z, 5.0f);  // flew through the wall

  // Only the position is put back. Nothing has slowed the ball, so it sets off again with the
  // velocity it was given before.
  ball->transform().SetPosition({0, 0, 0});
  ball->GetComponent<Collider>()->SetEnabled(true);
  tw.RunFor(2.0f);
  EXPECT_EQ(zoneProbe->Count("begin:ball"), 1);
  EXPECT_EQ(wallProbe->Count("collision:ball"), 1);
}

TEST(ContactTest, KinematicBodyMovedByItsTransformStrikesADynamicOne) {
  Scene s;
  TestWorld& tw = s.tw;
  auto* bat = s.Box("bat", {0, 0, 0}, {1, 1, 1});
  auto* batBody = bat->AddComponent<Rigidbody>();
  batBody->SetIsKinematic(true);
  auto* batProbe = bat->AddComponent<ContactProbe>();
  auto* ball = s.Ball("ball", {0, 0, 2}, 0.5f);
  auto* ballProbe = ball->AddComponent<ContactProbe>();
  // The bat's front face meets the ball's near side at z = 1.5, when i is 10. Ten more steps of
  // 0.1 then push on through the place where the ball stood.
  for (int i = 1; i <= 20; ++i) {
    bat->transform().SetPosition({0, 0, 0.1f * i});
    tw.Step();
  }
  EXPECT_EQ(ballProbe->Count("collision:bat"), 1);
  EXPECT_EQ(batProbe->Count("collision:ball"), 1);
  // The bat was never given a velocity. The ball's speed has to come from the bat's change of
  // position, 0.1 per step of 0.02 s, or 5 units a second.
  EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().z, 1.0f);
  EXPECT_GT(ball->transform().position().z, 2.5f);
  EXPECT_NEAR(bat->transform().position().z, 2.0f, 1e-5f);  // the world never moves a kinematic body
}

TEST(ContactTest, ChildColliderContactReachesTheBodysObject) {
  Scene s;
  TestWorld& tw = s.tw;
  auto* floor = s.Floor();
  auto* floorProbe = floor->AddComponent<ContactProbe>();
  auto* parent = tw->CreateObject("parent");
  parent->transform().SetPosition({0, 3, 0});
  auto* parentProbe = parent->AddComponent<ContactProbe>();
  auto* body = parent->AddComponent<Rigidbody>();
  auto* foot = tw->CreateObject("foot", &parent->transform());
  foot->transform().SetLocalPosition({0, -1, 0});
  foot->AddComponent<SphereCollider>()->SetRadius(0.3f);
  auto* footProbe = foot->AddComponent<ContactProbe>();
  // The foot has no body of its own, so its collider belongs to the Rigidbody on its parent.
  EXPECT_EQ(foot->GetComponent<Collider>()->attachedRigidbody(), body);
  tw.RunFor(2.0f);
  EXPECT_EQ(parentProbe->Count("collision:floor"), 1);
  EXPECT_EQ(footProbe->Count("collision:floor"), 1);
  ASSERT_EQ(floorProbe->collisions.size(), 1u);
  // The floor is told of the object that carries the collider, while the rigidbody field names the
  // parent's body.
  EXPECT_EQ(floorProbe->collisions[0].gameObject, foot);
  EXPECT_EQ(floorProbe->collisions[0].rigidbody, body);
  // The child's offset is part of the body: the parent rests above the floor by it.
  EXPECT_NEAR(parent->transform().position().y, 1.3f, 0.1f);
}

// A trigger end reaches the child collider's object and its body's object once, whether the
// pair ends in a step or because the collider leaves the world.
TEST(ContactTest, ChildColliderTriggerEndReachesTheBodysObjectOnce) {
  const struct {
    const char* name;
    bool disableFoot;
  } kCases[] = {{"crossing", false}, {"collider disabled", true}};
  for (const auto& tc : kCases) {
    SCOPED_TRACE(tc.name);
    Scene s;
    TestWorld& tw = s.tw;
    auto* zone = s.Box("zone", {0, 0, 2}, {2, 2, 1}, true);
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    auto* parent = tw->CreateObject("parent");
    auto* parentProbe = parent->AddComponent<ContactProbe>();
    auto* body = parent->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    auto* foot = tw->CreateObject("foot", &parent->transform());
    foot->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* footProbe = foot->AddComponent<ContactProbe>();
    body->SetVelocity({0, 0, 5});
    // Waits for the parent's begin, with a cap of 200 steps so that a missing event fails the
    // assertion below instead of hanging the test.
    for (int i = 0; i < 200 && parentProbe->Count("begin:zone") == 0; ++i) tw.Step();
    ASSERT_EQ(footProbe->Count("begin:zone"), 1);
    if (tc.disableFoot) foot->GetComponent<Collider>()->SetEnabled(false);
    tw.RunFor(1.0f);
    // Without the disabling, a second at speed 5 carries the foot out the far side, so both cases
    // are past their end here.
    EXPECT_EQ(parentProbe->Count("end:zone"), 1);
    EXPECT_EQ(footProbe->Count("end:zone"), 1);
    EXPECT_EQ(zoneProbe->Count("end:foot"), 1);
  }
}

TEST(ContactTest, PairsWithoutARigidBodyReportNothing) {
  Scene s;
  TestWorld& tw = s.tw;
  auto* zone = s.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* zoneProbe = zone->AddComponent<ContactProbe>();
  // Lies wholly inside the zone, so an overlap is there from the first step; the pair is silent
  // because neither object has a Rigidbody.
  s.Box("crate", {0, 0, 0}, {1, 1, 1});
  tw.Step(5);
  EXPECT_TRUE(zoneProbe->log.empty());
}

TEST(ContactTest, EventsArriveInColliderCreationOrder) {
  Scene s;
  TestWorld& tw = s.tw;
  auto* zone = s.Box("zone", {0, 0, 0}, {4, 4, 4}, true);
  auto* probe = zone->AddComponent<ContactProbe>();
  // All three balls start in the same spot inside the zone, so their begins fall in one step and
  // position gives no reason for one order over another.
  for (const char* n : {"a", "b", "c"}) s.Ball(n, {0, 0, 0}, 0.2f);
  tw.Step();
  EXPECT_EQ(probe->log, (std::vector<std::string>{"begin:a", "begin:b", "begin:c"}));
}

// A handler may switch colliders on while the step's events are delivered (a button starting
// a fan): the world makes room for them without moving the events still to be delivered.
struct SpawnsCollidersOnBegin : Component {
  int made = 0;
  void OnTriggerBegin(Collider&) override {
    // Limits the spawning to the first begin; the begins of the other balls in the same delivery
    // find made at 200 and return.
    if (made) return;
    for (; made < 200; ++made) {
      auto* go = world().CreateObject("made");
      // Far from the zone, which reaches only to x = 2, so the new boxes add no entries to the log
      // being checked.
      go->transform().SetPosition({50, 0, static_cast<float>(made)});
      go->AddComponent<BoxCollider>();
    }
  }
};

TEST(ContactTest, CollidersEnabledByAHandlerLeaveTheRestOfTheDeliveryIntact) {
  Scene s;
  TestWorld& tw = s.tw;
  auto* zone = s.Box("zone", {0, 0, 0}, {4, 4, 4}, true);
  // Added before the probe on the same object, and it acts on the first begin while those of the
  // other balls are still waiting.
  auto* spawner = zone->AddComponent<SpawnsCollidersOnBegin>();
  auto* probe = zone->AddComponent<ContactProbe>();
  for (const char* n : {"a", "b", "c"}) s.Ball(n, {0, 0, 0}, 0.2f);
  tw.Step();
  EXPECT_EQ(spawner->made, 200);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"begin:a", "begin:b", "begin:c"}));
  tw.Step();
  // The last pair is still known on the next step, so the growth harmed neither the pending events
  // nor the stored contacts.
  EXPECT_EQ(probe->Count("stay:c"), 1);
}

// A trigger's end that switches another collider off ends that collider's pairs too, inside
// the first end's delivery (a foot lifted from a button stops the fan it ran).
struct DisablesOnEnd : Component {
  Collider* next = nullptr;
  void OnTriggerEnd(Collider&) override {
    // next is cleared before the collider is switched off, because SetEnabled delivers that
    // collider's end through this same handler. The nested call then finds null and stops.
    if (Collider* c = std::exchange(next, nullptr)) c->SetEnabled(false);
  }
};

TEST(ContactTest, AnEndThatSwitchesAnotherColliderOffDeliversBothEnds) {
  Scene s;
  TestWorld& tw = s.tw;
  auto* zone = s.Box("zone", {0, 0, 0}, {4, 4, 4}, true);
  auto* chain = zone->AddComponent<DisablesOnEnd>();
  auto* probe = zone->AddComponent<ContactProbe>();
  GameObject* a = s.Ball("a", {0, 0, 0}, 0.2f);
  GameObject* b = s.Ball("b", {0, 0, 0}, 0.2f);
  tw.Step();
  // Set after the step, when both balls have begun their contact and so both have an end to
  // deliver.
  chain->next = b->GetComponent<Collider>();
  a->GetComponent<Collider>()->SetEnabled(false);
  // No step is run after the disabling, so both ends must have been delivered inside that one
  // SetEnabled call.
  EXPECT_EQ(probe->Count("end:a"), 1);
  EXPECT_EQ(probe->Count("end:b"), 1);
}

}  // namespace
