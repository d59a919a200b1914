#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "src/game/GameManager.h"
#include "src/input/InputSystem.h"
#include "src/input/UserInputTracker.h"
#include "src/sword/Sword.h"
#include "src/ui/UIController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

struct SwordTestAccess {
  static void TakeDamage(Sword& s) { s.TakeDamage(); }
};

namespace {

// Counts the pauses a fail brings (the game manager pauses every registered character).
struct Bystander : CharacterBehaviour {
  int pauses = 0;
  void EnableComponents() override { ++pauses; }
};

Touch At(Vector2 p, TouchPhase phase = TouchPhase::Moved) {
  Touch t;
  t.position = p;
  t.phase = phase;
  return t;
}

// The saber under a camera rig, as the game hangs it: the camera at the rig's origin looking
// along +z, the blade 2 units ahead, low in the view.
struct SwordFixture : ::testing::Test {
  test::TestWorld tw;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;
  InputSystem* input = nullptr;
  UserInputTracker* tracker = nullptr;
  Sword* sword = nullptr;
  GameObject* blade = nullptr;

  void SetUp() override {
    GameObject* managers = tw->CreateObject("GameManager");
    gm = managers->AddComponent<GameManager>();
    input = managers->AddComponent<InputSystem>();
    tracker = managers->AddComponent<UserInputTracker>();
    ui = tw->CreateObject("UI")->AddComponent<UIController>();
    GameObject* rig = tw->CreateObject("CameraRig");
    rig->transform().SetPosition({0, 3, 40});  // far down the lane: the depth must not care
    GameObject* cam = tw->CreateObject("MainCamera", &rig->transform());
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->fieldOfView = 50;
    GameObject* swordObject = tw->CreateObject("Sword", &rig->transform());
    swordObject->transform().SetLocalPosition({0.1f, -0.6f, 2});
    swordObject->AddComponent<Animator>();
    sword = swordObject->AddComponent<Sword>();
    sword->depthScale = 1;
    sword->minZ = -0.8f;
    sword->maxZ = 0.2f;
    sword->ZOffsetValue = 2;
    blade = tw->CreateObject("Blade", &swordObject->transform());
    blade->AddComponent<CapsuleCollider>();
    sword->saberMeshObject = blade;
  }
  Transform& Blade() { return sword->transform(); }
};

TEST_F(SwordFixture, SetsUpBeforeItsFirstFrameAndUndoesItWhenDisabled) {
  tw.Step();
  EXPECT_EQ(Sword::instance, sword);
  EXPECT_FALSE(sword->m_animator->enabled());
  EXPECT_EQ(sword->parriesBeforeAttackMode, gm->ParriesBeforeAttackMode());
  EXPECT_EQ(sword->hitPoints, gm->PlayerHitPoints());
  EXPECT_FLOAT_EQ(sword->fakeExitTime, sword->initialFakeExitTime);
  EXPECT_TRUE(Equal(sword->targetPos, {0.1f, -0.6f, 2}));  // in the space the blade moves in
  ASSERT_EQ(sword->childColliders.size(), 1u);
  ASSERT_EQ(input->m_InputBehaviourObjectList.size(), 2u);  // the tracker, then the saber
  EXPECT_EQ(input->m_InputBehaviourObjectList[1].get(), sword);
  EXPECT_EQ(tracker->Trackers(), std::vector<ITrackerInterface*>{sword});
  EXPECT_EQ(gm->SaberBossAttackingAction.Count(), 1u);
  EXPECT_EQ(gm->RunnerAttackingAction.Count(), 1u);
  EXPECT_EQ(ui->SwordThrowButtonPressedAction.Count(), 1u);

  sword->SetEnabled(false);
  EXPECT_EQ(input->m_InputBehaviourObjectList.size(), 1u);
  EXPECT_TRUE(tracker->Trackers().empty());
  EXPECT_EQ(gm->SaberBossAttackingAction.Count(), 0u);
  EXPECT_EQ(gm->RunnerAttackingAction.Count(), 0u);
  EXPECT_EQ(ui->SwordThrowButtonPressedAction.Count(), 0u);
}

TEST_F(SwordFixture, RollsTowardTheFingersSideOfTheScreen) {
  struct Case {
    const char* name;
    float x;
    bool inverted;
    float angle;
  };
  const Case cases[] = {
      {"centre", 540, false, 0},        {"right edge", 1080, false, -90}, {"left edge", 0, false, 90},
      {"half right", 810, false, -45},  {"inverted right", 1080, true, 90}, {"inverted left", 0, true, -90},
      {"past the edge", 1400, false, -90},
  };
  tw.Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gm->InvertControls = c.inverted;
    sword->TouchesMoved(At({c.x, 600}));
    EXPECT_FLOAT_EQ(sword->targetZAngle, c.angle);
  }
  // Held at the right edge, the blade turns to -90 over scaled time, a share of the way a frame.
  gm->InvertControls = false;
  Blade().SetLocalRotation(quat::identity);
  sword->TouchStationary(At({1080, 600}, TouchPhase::Stationary));
  // Normalised lerp of the rotations by 10/60: about 14 degrees of the 90.
  EXPECT_NEAR(Blade().localEulerAngles().z, 360 - 14.1f, 0.2f);
  for (int i = 0; i < 120; ++i) {
    tw.Step();
    sword->TouchStationary(At({1080, 600}, TouchPhase::Stationary));
  }
  EXPECT_NEAR(Blade().localEulerAngles().z, 270, 0.1f);
}

TEST_F(SwordFixture, FollowsTheFingerInUnscaledTimeButRollsOnlyInScaledTime) {
  tw.Step();
  Time::SetTimeScale(0);
  tw.TouchBegan({540, 400});
  tw.Step();
  for (int i = 1; i <= 10; ++i) {
    tw.TouchMoved({540.0f + 50.0f * static_cast<float>(i), 400.0f + 20.0f * static_cast<float>(i)});
    tw.Step();
  }
  const Vector3 p = Blade().localPosition();
  EXPECT_GT(p.y, -0.6f + 0.05f);  // raised
  EXPECT_FLOAT_EQ(p.x, 0.1f);      // x never changes by following
  EXPECT_FLOAT_EQ(p.z, 2.0f);      // z is ZOffsetValue
  EXPECT_TRUE(Equal(Blade().localEulerAngles(), {0, 0, 0}));  // no roll at time scale 0
  EXPECT_LT(sword->targetZAngle, -40.0f);                      // though the target moved

  Time::SetTimeScale(1);
  tw.TouchMoved({1080, 1500});  // far up: clamped to maxZ
  tw.Step(2);
  EXPECT_NEAR(Blade().localPosition().y, 0.2f, 1e-6f);
  EXPECT_GT(Blade().localEulerAngles().z, 180.0f);  // rolled clockwise, toward the right
}

TEST_F(SwordFixture, WhileHeldStillTheTargetFollowsOnlyTheLatestMove) {
  tw.Step();
  Sword::CanMove = false;
  tw.TouchBegan({540, 400});
  tw.Step();
  for (float y : {450.0f, 500.0f}) {
    tw.TouchMoved({540, y});
    tw.Step();
    EXPECT_GT(sword->targetPos.y, -0.6f);  // recomputed at every event
  }
  EXPECT_TRUE(Equal(Blade().localPosition(), {0.1f, -0.6f, 2}));  // held
  // Freed on the frame of a 60 px move: it moves by that move only, nothing was added up.
  Sword::CanMove = true;
  tw.TouchMoved({540, 560});
  tw.Step();
  // 60 px at depth 2 with a 50 degree lens on a 1920 px screen.
  const float expected = 60.0f / 1920.0f * 2 * 2 * std::tan(25.0f * 3.14159265f / 180);
  EXPECT_NEAR(Blade().localPosition().y - (-0.6f), expected, 1e-4f);
}

TEST_F(SwordFixture, HidingTheBladeSwitchesItsCollidersButKeepsItFollowing) {
  tw.Step();
  sword->Disable();
  EXPECT_FALSE(blade->activeSelf());
  EXPECT_FALSE(sword->childColliders[0]->enabled());
  tw.TouchBegan({540, 400});
  tw.Step();
  tw.TouchMoved({540, 600});
  tw.Step();
  EXPECT_GT(Blade().localPosition().y, -0.6f);
  sword->Enable();
  EXPECT_TRUE(blade->activeSelf());
  EXPECT_TRUE(sword->childColliders[0]->enabled());
}

TEST_F(SwordFixture, ASecondSaberDestroysItsOwnObject) {
  tw.Step();
  GameObject* other = tw->CreateObject("SecondSword");
  other->AddComponent<Sword>();
  Ref<GameObject> ref(other);
  tw.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Sword::instance, sword);
  EXPECT_EQ(input->m_InputBehaviourObjectList.size(), 2u);
}

TEST_F(SwordFixture, LosingTheLastHitPointFailsTheLevelOnce) {
  auto* bystander = tw->CreateObject("Bystander")->AddComponent<Bystander>();
  gm->SuscribeBehaviour(bystander);
  std::vector<int> heard;
  ui->PlayerHealthChangedAction.Add([&heard](int hp) { heard.push_back(hp); });
  tw.Step();
  ASSERT_EQ(sword->hitPoints, 3);
  for (int i = 0; i < 4; ++i) SwordTestAccess::TakeDamage(*sword);
  EXPECT_EQ(heard, (std::vector<int>{2, 1, 0, -1}));
  EXPECT_EQ(bystander->pauses, 1);
  EXPECT_FALSE(Sword::CanMove);
  const auto damage = tw.Events("sword");
  ASSERT_EQ(damage.size(), 4u);
  EXPECT_EQ(damage[2]["event"], "damage");
  EXPECT_EQ(damage[2]["hitPoints"], 0);
}

}  // namespace
