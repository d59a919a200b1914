/*
 * Builds a small jointed figure and checks that its ragdoll controller switches it between
 * animated and limp, in both directions and as part of a batch. While animated, the root's
 * collider, gravity and animator are on and the part colliders are triggers; going limp reverses
 * all of this. ExpectAnimated describes the first state in one place, so the same checks apply
 * after set-up and after switching back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "src/player/RagdollController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A figure as a template builds it: root with its own collider, body and animator, an arm
// with its own body and a hand without one (held by the arm's body). Built in one scope, so
// the ragdoll sets up before any body has been enabled.
struct Figure {
  GameObject* root = nullptr;
  BoxCollider* own = nullptr;
  Rigidbody* body = nullptr;
  Animator* animator = nullptr;
  BoxCollider* arm = nullptr;
  Rigidbody* armBody = nullptr;
  BoxCollider* hand = nullptr;
  RagdollController* ragdoll = nullptr;
  // Kept by the figure as well, because going limp clears the animator's avatar and the tests must
  // see this same one return.
  std::shared_ptr<Avatar> avatar = std::make_shared<Avatar>(Avatar{"Humanoid"});

  explicit Figure(World& w) {
    // Lives until the constructor ends, so it has to come before the first object is created.
    World::BuildScope scope(w);
    root = w.CreateObject("Figure");
    own = root->AddComponent<BoxCollider>();
    body = root->AddComponent<Rigidbody>();
    animator = root->AddComponent<Animator>();
    animator->avatar = avatar;
    GameObject* armGo = w.CreateObject("Arm", &root->transform());
    arm = armGo->AddComponent<BoxCollider>();
    armBody = armGo->AddComponent<Rigidbody>();
    hand = w.CreateObject("Hand", &armGo->transform())->AddComponent<BoxCollider>();
    ragdoll = root->AddComponent<RagdollController>();
  }
};

void ExpectAnimated(const Figure& f) {
  EXPECT_FALSE(f.ragdoll->isRagdoll());
  EXPECT_TRUE(f.animator->enabled());
  EXPECT_EQ(f.animator->avatar, f.avatar);
  EXPECT_TRUE(f.own->enabled());
  EXPECT_FALSE(f.own->isTrigger());
  EXPECT_TRUE(f.body->useGravity());
  EXPECT_TRUE(f.arm->isTrigger());
  EXPECT_TRUE(f.hand->isTrigger());
  EXPECT_TRUE(f.armBody->isKinematic());
}

TEST(RagdollController, SetsUpAnimatedAndTogglesBothWays) {
  test::TestWorld tw;
  Figure f(tw.world());
  // Set-up puts the root's own collider on the exclusion list by itself, which leaves the arm and
  // the hand as the two parts.
  ASSERT_EQ(f.ragdoll->collidersToExclude.size(), 1u);
  EXPECT_EQ(f.ragdoll->collidersToExclude[0].get(), f.own);
  ASSERT_EQ(f.ragdoll->ragdollColliders.size(), 2u);
  ExpectAnimated(f);
  EXPECT_FALSE(f.body->isKinematic());  // the main body is not a body part

  // Gives the arm a speed before the switch, so the zero velocity checked below must come from the
  // toggle.
  f.armBody->SetVelocity({0, 3, 0});
  f.ragdoll->ToggleRagdoll(true);
  EXPECT_TRUE(f.ragdoll->isRagdoll());
  EXPECT_FALSE(f.animator->enabled());
  EXPECT_EQ(f.animator->avatar, nullptr);
  EXPECT_FALSE(f.own->enabled());
  EXPECT_FALSE(f.body->useGravity());
  EXPECT_FALSE(f.arm->isTrigger());
  EXPECT_FALSE(f.hand->isTrigger());
  EXPECT_FALSE(f.armBody->isKinematic());
  EXPECT_TRUE(Equal(f.armBody->velocity(), vec3::zero));
  tw.Step(3);

  f.ragdoll->ToggleRagdoll(false);
  ExpectAnimated(f);
}

TEST(RagdollController, PartWithoutAnyBodyOnlySwitchesItsTriggerAndTheBatchTogglesEach) {
  test::TestWorld tw;
  Figure figure(tw.world());
  // This root has no collider, body or animator, so toggling must cope without them. The part has
  // to exist before the controller is added, since it is expected to be a trigger right after that
  // call.
  GameObject* bare = tw->CreateObject("Bare");
  auto* part = tw->CreateObject("Part", &bare->transform())->AddComponent<BoxCollider>();
  auto* bareRagdoll = bare->AddComponent<RagdollController>();
  EXPECT_TRUE(part->isTrigger());
  EXPECT_TRUE(bareRagdoll->collidersToExclude.empty());

  std::vector<RagdollController*> both{figure.ragdoll, bareRagdoll};
  RagdollController::ToggleRagdollForRagdollController(true, both);
  EXPECT_TRUE(figure.ragdoll->isRagdoll());
  EXPECT_TRUE(bareRagdoll->isRagdoll());
  EXPECT_FALSE(part->isTrigger());
  // A part stays enabled when limp, unlike an excluded collider, which is switched off.
  EXPECT_TRUE(part->enabled());
  EXPECT_EQ(part->attachedRigidbody(), nullptr);
  RagdollController::ToggleRagdollForRagdollController(false, both);
  EXPECT_TRUE(part->isTrigger());
  ExpectAnimated(figure);
}

}  // namespace
