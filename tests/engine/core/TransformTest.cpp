/*
 * Checks how a child transform combines with its parent, using one parent that is moved, turned
 * and scaled at once so that a wrong order of operations shows up in the numbers. The fixture
 * leaves the child unparented at (1, 2, 3), and each test attaches it in the way it needs.
 * Expected positions follow from the yaw of 90 degrees, which maps (x, y, z) to (z, y, -x).
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = &tw->CreateObject("parent")->transform();
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    child = &tw->CreateObject("child")->transform();
    child->SetLocalPosition({1, 2, 3});
  }
  test::TestWorld tw;
  Transform* parent = nullptr;
  Transform* child = nullptr;
};

TEST_F(TransformTest, WorldPlacementComposesScaleRotationTranslation) {
  child->SetParent(parent, false);
  // Local (1, 2, 3) scaled by 2 -> (2, 4, 6), turned 90 degrees about y -> (6, 4, -2), moved by (10, 0, 0).
  ExpectNear(child->position(), {16, 4, -2});
  ExpectNear(child->forward(), vec3::right);
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(parent->InverseTransformPoint(child->position()), {1, 2, 3});
  // Back to local space: subtract (10, 0, 0) to get (0, 0, 2), undo the yaw to get (-2, 0, 0),
  // halve it.
  child->SetPosition({10, 0, 2});
  ExpectNear(child->localPosition(), {-1, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsOrResetsWorldPlacement) {
  struct Case {
    bool worldStays;
    Vector3 local, world;
  };
  // For the first case, (1, 2, 3) less the parent's position is (-9, 2, 3); undoing the yaw gives
  // (-3, 2, -9), and halving gives (-1.5, 1, -4.5).
  const Case cases[] = {
      {true, {-1.5f, 1, -4.5f}, {1, 2, 3}},  // world placement kept, local recomputed
      {false, {1, 2, 3}, {16, 4, -2}},      // local kept, so it moves with the parent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.worldStays);
    // Detaching and resetting position and rotation undoes what the previous case recomputed, so
    // the cases do not depend on their order.
    child->SetParent(nullptr, false);
    child->SetLocalPosition({1, 2, 3});
    child->SetLocalRotation(quat::identity);
    child->SetParent(parent, c.worldStays);
    ExpectNear(child->localPosition(), c.local);
    ExpectNear(child->position(), c.world);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->childCount(), 1);
  }
  child->SetParent(nullptr, true);
  ExpectNear(child->position(), {16, 4, -2});
  EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(TransformTest, ChildrenFollowAndDeactivationCascades) {
  child->SetParent(parent, false);
  parent->SetPosition({0, 0, 0});
  ExpectNear(child->position(), {6, 4, -2});
  parent->gameObject().SetActive(false);
  EXPECT_FALSE(child->gameObject().activeInHierarchy());
  EXPECT_TRUE(child->gameObject().activeSelf());
  EXPECT_EQ(tw->Find("child"), nullptr);  // queries see active objects only
  parent->gameObject().SetActive(true);
  EXPECT_EQ(tw->Find("child"), &child->gameObject());
}

}  // namespace
