// The glove trap: a thrust out to full extension with the hit box live, the draw-back with it
// parked, attacks ignored while drawing back, the knock-back of a character in the way, and a
// thrust after the first one allocating nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "src/input/CharacterBehaviour.h"
#include "src/traps/BoxingGlove.h"
#include "src/traps/Glove.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/KnockedCharacter.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

using test::Knocked;
using test::KnockedCharacter;

// A glove resting at the origin that thrusts 4 units along +z, laid out as the trap template is:
// the hit box (collider, body, Glove) on a child of the glove, parked by the weapon's Start.
struct GloveTrap : ::testing::Test {
  test::TestWorld tw{0.02};
  BoxingGlove* weapon = nullptr;
  GameObject* glove = nullptr;
  GameObject* hitBox = nullptr;
  std::vector<Knocked> knocked;

  void SetUp() override {
    GameObject* trap = tw->CreateObject("GloveTrap");
    GameObject* rest = tw->CreateObject("StartPos", &trap->transform());
    GameObject* full = tw->CreateObject("FinalPos", &trap->transform());
    full->transform().SetLocalPosition({0, 0, 4});
    glove = tw->CreateObject("Glove", &trap->transform());
    hitBox = tw->CreateObject("HitBox", &glove->transform());
    auto* collider = hitBox->AddComponent<BoxCollider>();
    collider->SetCenter({0, 0, 0.25f});
    collider->SetSize({0.7f, 0.65f, 0.6f});
    auto* body = hitBox->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(50);
    body->SetDrag(50);
    hitBox->AddComponent<Glove>();
    weapon = trap->AddComponent<BoxingGlove>();
    weapon->startPos = rest;
    weapon->finalPos = full;
    weapon->Glove = glove;
    weapon->GloveCollider = collider;
    tw.Step();
    EXPECT_FALSE(hitBox->activeSelf());
  }

  float GloveZ() const { return glove->transform().position().z; }

  // Frames until the glove is back at rest, at most a limit.
  int FramesToRest(int limit = 600) {
    int frames = 0;
    while (weapon->IsMoving() && frames < limit) {
      tw.Step();
      ++frames;
    }
    return frames;
  }
};

TEST_F(GloveTrap, ThrustsOutWithItsHitBoxLiveAndDrawsBackIgnoringAttacks) {
  weapon->Attack();
  EXPECT_TRUE(hitBox->activeSelf());
  EXPECT_GT(GloveZ(), 0) << "the first step is taken at once";
  float last = GloveZ();
  int frames = 0;
  while (weapon->State() == BoxingGlove::PunchingState::punching && frames++ < 600) {
    tw.Step();
    if (weapon->State() == BoxingGlove::PunchingState::punching) {
      EXPECT_GT(GloveZ(), last);
    }
    last = GloveZ();
  }
  ASSERT_EQ(weapon->State(), BoxingGlove::PunchingState::reloading);
  EXPECT_FALSE(hitBox->activeSelf()) << "parked for the draw-back";
  tw.Step(3);
  const float drawing = GloveZ();
  EXPECT_LT(drawing, 4);
  weapon->Attack();
  EXPECT_EQ(weapon->State(), BoxingGlove::PunchingState::reloading) << "an attack while drawing back is ignored";
  EXPECT_FALSE(hitBox->activeSelf());
  FramesToRest();
  EXPECT_EQ(weapon->State(), BoxingGlove::PunchingState::punching);
  EXPECT_FLOAT_EQ(GloveZ(), 0);
}

TEST_F(GloveTrap, ADisabledGloveFinishesItsThrustAndStaysOut) {
  weapon->Attack();
  tw.Step(2);
  weapon->Disable();
  FramesToRest();
  EXPECT_EQ(weapon->State(), BoxingGlove::PunchingState::reloading);
  EXPECT_FLOAT_EQ(GloveZ(), 4);
  weapon->Attack();
  EXPECT_FALSE(weapon->IsMoving());
}

TEST_F(GloveTrap, KnocksACharacterInItsWayAlongTheGroundAndTwoUp) {
  GameObject* walker = tw->CreateObject("Walker");
  walker->transform().SetPosition({0.3f, 0, 2.5f});
  walker->AddComponent<CapsuleCollider>();
  walker->AddComponent<Rigidbody>()->SetIsKinematic(true);
  walker->AddComponent<KnockedCharacter>()->log = &knocked;
  tw.Step();
  ASSERT_TRUE(knocked.empty()) << "the resting glove touches nothing";
  weapon->Attack();
  FramesToRest();
  ASSERT_EQ(knocked.size(), 1u);
  EXPECT_FLOAT_EQ(knocked[0].force, 5);
  EXPECT_FLOAT_EQ(knocked[0].direction.y, 2);
  EXPECT_NEAR(knocked[0].direction.x, 0.3f, 1e-4f);
  EXPECT_GT(knocked[0].direction.z, 0) << "away from the glove, not yet at the walker";
}

TEST_F(GloveTrap, AThrustAfterTheFirstAllocatesNothing) {
  weapon->Attack();
  FramesToRest();
  const uint64_t before = test::HeapAllocations();
  weapon->Attack();
  FramesToRest();
  EXPECT_EQ(test::HeapAllocations(), before);
}

}  // namespace
