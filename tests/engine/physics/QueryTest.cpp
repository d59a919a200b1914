/*
 * Checks the overlap, raycast and geometry queries against small scenes whose distances can be
 * worked out by hand. A test builds colliders through the fixture's Scene, queries without
 * stepping the world, and compares names, distances or shapes. Queries must therefore see objects
 * as soon as they are created or moved.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Keeps the order of the query's result, so a comparison with an expected list checks order as
// well as membership.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (Collider* c : cs) out.push_back(c->name());
  return out;
}

TEST(QueryTest, OverlapSphereFindsSolidsAndTriggersInCreationOrder) {
  Scene s;
  s.Box("wall", {2, 0, 0}, {1, 1, 1});
  s.Box("zone", {-2, 0, 0}, {1, 1, 1}, true);
  s.Ball("ball", {0, 0, 2});
  s.Box("far", {20, 0, 0}, {1, 1, 1});
  struct Case {
    Vector3 center;
    float radius;
    std::vector<std::string> want;
  };
  // Sizes are full extents: the wall spans x 1.5 to 2.5, so a radius of 1.0 from the origin stops
  // short of it and 1.6 reaches it.
  const Case cases[] = {
      {{0, 0, 0}, 1.0f, {}},
      {{0, 0, 0}, 1.6f, {"wall", "zone", "ball"}},
      {{2, 0, 0}, 0.1f, {"wall"}},   // wholly inside a box
      {{-1.45f, 0, 0}, 0.1f, {"zone"}},  // just touching the face
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    EXPECT_EQ(Names(Physics::OverlapSphere(c.center, c.radius)), c.want);
  }
}

TEST(QueryTest, OverlapSphereSeesThisFramesPosesAndEachColliderOfABody) {
  Scene s;
  auto* body = s.tw->CreateObject("body");
  body->AddComponent<Rigidbody>();
  body->AddComponent<SphereCollider>();
  auto* arm = s.tw->CreateObject("arm", &body->transform());
  arm->transform().SetLocalPosition({1, 0, 0});
  arm->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  body->transform().SetPosition({10, 0, 0});  // moved before any step
  EXPECT_EQ(Names(Physics::OverlapSphere({10.5f, 0, 0}, 1.0f)), (std::vector<std::string>{"body", "arm"}));
  // The arm spans x 10.75 to 11.25. This sphere reaches back only to 10.7, so the parent's own
  // collider stays out.
  EXPECT_EQ(Names(Physics::OverlapSphere({11, 0, 0}, 0.3f)), (std::vector<std::string>{"arm"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
}

TEST(QueryTest, RaycastReturnsTheFirstSolidHit) {
  Scene s;
  s.Box("zone", {0, 0, 2}, {2, 2, 1}, true);
  s.Box("near", {0, 0, 5}, {2, 2, 1});
  s.Box("far", {0, 0, 9}, {2, 2, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider->name(), "near");
  // The near box is 1 deep around z = 5, so its front face is at 4.5. The trigger in front of it,
  // from z 1.5, is passed over by default.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_GT(Dot(hit.normal, vec3::back), 0.99f);
  EXPECT_EQ(hit.rigidbody(), nullptr);

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, true));
  EXPECT_EQ(hit.collider->name(), "zone");
  // The ray ends half a unit before the solid face at 4.5, and the trigger it crosses does not
  // count.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, 100, hit));
}

TEST(QueryTest, WorldGeometryReportsScaledShapes) {
  Scene s;
  auto* go = s.tw->CreateObject("crate");
  go->transform().SetPosition({1, 2, 3});
  go->transform().SetLocalScale({2, 3, 4});
  auto* box = go->AddComponent<BoxCollider>();
  box->SetCenter({0, 1, 0});
  box->SetSize({1, 1, 1});
  auto* cap = go->AddComponent<CapsuleCollider>();
  cap->SetRadius(0.5f);
  cap->SetHeight(2);
  cap->SetDirection(1);
  ColliderGeometry b = box->worldGeometry();
  EXPECT_EQ(b.kind, ColliderKind::Box);
  // The centre offset is scaled before it is added: y = 2 + 1 * 3 = 5.
  EXPECT_TRUE(Equal(b.worldCenter, {1, 5, 3}));
  EXPECT_TRUE(Equal(b.worldSize, {2, 3, 4}));
  ColliderGeometry c = cap->worldGeometry();
  // Radius 0.5 times the larger cross scale, 4, gives 2; height 2 times the y scale, 3, gives 6.
  EXPECT_FLOAT_EQ(c.worldRadius, 2.0f);   // across the axis: the larger of x and z
  EXPECT_FLOAT_EQ(c.worldHeight, 6.0f);
  EXPECT_TRUE(Equal(c.worldAxis, vec3::up));
}

}  // namespace
