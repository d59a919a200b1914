// Objects deactivated and activated again, as pooled copies are: the physics world parks them
// and brings them back as they were.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

TEST(PoolingTest, AParkedBodyTouchesNothingAndComesBackWhereItsObjectIsNow) {
  Scene s;
  TestWorld& tw = s.tw;
  auto* zone = s.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* zoneProbe = zone->AddComponent<ContactProbe>();
  auto* wall = s.Box("wall", {0, 0, 10}, {4, 4, 0.5f});
  GameObject* ball = s.Ball("ball", {0, 0, 0}, 0.2f);
  auto* body = ball->GetComponent<Rigidbody>();
  tw.Step(2);
  ASSERT_EQ(zoneProbe->Count("begin:ball"), 1);

  ball->SetActive(false);  // inside the zone: it leaves at once
  EXPECT_EQ(zoneProbe->Count("end:ball"), 1);
  tw.Step(5);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, vec3::down, 10, hit, true) && hit.collider->name() == "ball");
  EXPECT_EQ(zoneProbe->Count("stay:ball"), 1);  // only the stay before it went

  // Placed, activated, launched: it flies from there and meets the wall once.
  ball->transform().SetPosition({0, 0, 5});
  ball->SetActive(true);
  body->SetVelocity({0, 0, 20});
  auto* probe = ball->AddComponent<ContactProbe>();
  tw.Step();
  EXPECT_NEAR(ball->transform().position().z, 5.4f, 1e-3f);
  tw.RunFor(0.5f);
  EXPECT_EQ(probe->Count("collision:wall"), 1);
  EXPECT_EQ(zoneProbe->Count("begin:ball"), 1);
  ASSERT_TRUE(Physics::Raycast({0, 5, ball->transform().position().z}, vec3::down, 10, hit));
  EXPECT_EQ(hit.collider->name(), "ball");
  (void)wall;
}

TEST(PoolingTest, WhatChangedWhileParkedHoldsWhenTheObjectComesBack) {
  Scene s;
  TestWorld& tw = s.tw;
  s.Floor();
  GameObject* ball = s.Ball("ball", {0, 3, 0}, 0.5f, false);
  auto* body = ball->GetComponent<Rigidbody>();
  tw.Step();
  ball->SetActive(false);
  tw.Step();
  body->SetUseGravity(true);                                   // a flag
  ball->GetComponent<SphereCollider>()->SetRadius(1.0f);       // a shape
  ball->transform().SetPosition({0, 4, 0});
  ball->SetActive(true);
  tw.RunFor(3);
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);  // fell and rests on its new radius
}

TEST(PoolingTest, AChildColliderParkedAloneLeavesTheBodysShape) {
  Scene s;
  TestWorld& tw = s.tw;
  s.Floor();
  GameObject* crate = s.Ball("crate", {0, 0.5f, 0}, 0.5f, true);
  GameObject* stilt = tw->CreateObject("stilt", &crate->transform());
  stilt->transform().SetLocalPosition({0, -1, 0});
  stilt->AddComponent<BoxCollider>()->SetSize({0.5f, 1, 0.5f});
  crate->transform().SetPosition({0, 2, 0});
  tw.RunFor(2);
  EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.05f);  // standing on the stilt
  stilt->SetActive(false);
  tw.RunFor(2);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);  // down on its own sphere
  stilt->SetActive(true);
  crate->transform().SetPosition({0, 2, 0});
  tw.RunFor(2);
  EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.05f);
}

TEST(PoolingTest, DestroyingAParkedObjectOrDisablingItsBodyLeavesNothingBehind) {
  Scene s;
  TestWorld& tw = s.tw;
  auto* zone = s.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* zoneProbe = zone->AddComponent<ContactProbe>();
  GameObject* a = s.Ball("a", {0, 0, 0}, 0.2f);
  GameObject* b = s.Ball("b", {0, 0, 0}, 0.2f);
  tw.Step();
  a->SetActive(false);
  engine::Destroy(a);  // parked, then gone
  // The component disabled, not the object: its collider is static now and makes no pair
  // with the static zone; enabled again, it is a body again.
  b->GetComponent<Rigidbody>()->SetEnabled(false);
  tw.Step(3);
  EXPECT_EQ(zoneProbe->Count("end:b"), 1);
  b->GetComponent<Rigidbody>()->SetEnabled(true);
  tw.Step(2);
  EXPECT_EQ(zoneProbe->Count("begin:b"), 2);
  EXPECT_EQ(zoneProbe->Count("begin:a"), 1);
  EXPECT_EQ(zoneProbe->Count("end:a"), 1);
}

// A fast body is swept through each step: a shot far faster than its radius per step still
// meets a thin blade, at any speed, while a plain one passes through; and it meets a figure's
// capsule off its axis, where the solver turns it aside short of the surface, static or on a
// kinematic body, as one shape or inside a compound.
TEST(PoolingTest, AFastBodyMeetsAThinBladeAtAnySpeed) {
  struct Case {
    float speed;  // units per second
    bool fast;
    bool meets;
  };
  const Case cases[] = {{20, true, true}, {100, true, true}, {200, true, true}, {100, false, false}};
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << (c.fast ? " fast" : " plain"));
    Scene s;
    TestWorld& tw = s.tw;
    GameObject* blade = s.Box("blade", {0, 0, 5}, {0.6f, 2, 0.05f});
    auto* bladeProbe = blade->AddComponent<ContactProbe>();
    GameObject* shot = s.Ball("shot", {0, 0, 0}, 0.12f);
    auto* body = shot->GetComponent<Rigidbody>();
    body->SetFastBody(c.fast);
    body->SetVelocity({0, 0, c.speed});
    tw.RunFor(0.5f);
    EXPECT_EQ(bladeProbe->Count("collision:shot"), c.meets ? 1 : 0);
    EXPECT_EQ(shot->transform().position().z < 5, c.meets);
  }
}

TEST(PoolingTest, AFastBodyMeetsAFiguresCapsuleOffItsAxis) {
  struct Case {
    const char* name;
    bool kinematic;
    float centerY;  // 0: the shape is the body's own; else a compound child
  };
  for (Case c : {Case{"static", false, 0.95f}, Case{"kinematic", true, 0.0f}, Case{"kinematic compound", true, 0.95f}})
    for (float speed : {100.0f, 200.0f}) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << speed);
      Scene s;
      TestWorld& tw = s.tw;
      GameObject* figure = tw->CreateObject("figure");
      figure->transform().SetPosition({0, c.centerY == 0 ? 1.2f : 0.0f, 10});
      auto* capsule = figure->AddComponent<CapsuleCollider>();
      capsule->SetCenter({0, c.centerY, 0});
      capsule->SetRadius(0.35f);
      capsule->SetHeight(1.9f);
      if (c.kinematic) figure->AddComponent<Rigidbody>()->SetIsKinematic(true);
      auto* probe = figure->AddComponent<ContactProbe>();
      GameObject* shot = s.Ball("shot", {0.2f, 1.2f, 0}, 0.12f);
      auto* body = shot->GetComponent<Rigidbody>();
      body->SetFastBody(true);
      body->SetVelocity({0, 0, speed});
      tw.RunFor(0.5f);
      EXPECT_EQ(probe->Count("collision:shot"), 1);
    }
}

}  // namespace
