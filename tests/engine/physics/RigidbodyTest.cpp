/*
 * Checks how a rigidbody answers forces, teleports, scale, flag changes and bad input. Each case
 * gets its own Scene, so no motion carries over, and time advances only through Step or RunFor at
 * 0.02 s a step. Expected values come from that step size, which makes the number of steps before
 * a check part of the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

TEST(RigidbodyTest, GravityPullsOnlyBodiesThatUseIt) {
  struct Case {
    bool gravity;
    float expectedY;  // after 1 s from y = 10
  };
  // Semi-implicit Euler over 50 steps of 0.02 s: 10 - 9.81 * 0.02^2 * (50 * 51 / 2).
  const Case cases[] = {{false, 10.0f}, {true, 10.0f - 9.81f * 0.0004f * 1275.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gravity);
    Scene s;
    auto* ball = s.Ball("ball", {0, 10, 0}, 0.5f, c.gravity);
    s.tw.RunFor(1.0f);
    // Fifty steps give a drop of about 5.003. The continuous formula gives 4.905, which this
    // tolerance tells apart, so a change of integrator or step length fails here.
    EXPECT_NEAR(ball->transform().position().y, c.expectedY, 0.01f);
  }
}

TEST(RigidbodyTest, ForceActsForOneStepAndImpulseAtOnce) {
  struct Case {
    ForceMode mode;
    float velocityBeforeStep;
    float velocityAfterSteps;
  };
  // 10 N on 2 kg: 5 m/s^2 for one 0.02 s step; 10 N s on 2 kg: 5 m/s.
  const Case cases[] = {{ForceMode::Force, 0.0f, 0.1f}, {ForceMode::Impulse, 5.0f, 5.0f}};
  for (const Case& c : cases) {
    Scene s;
    auto* ball = s.Ball("ball", {0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetMass(2);
    // Without drag the speed gained in the first step must survive the other four unchanged.
    rb->SetDrag(0);
    rb->AddForce({10, 0, 0}, c.mode);
    // A force is still pending here and reads 0, while an impulse has already changed the
    // velocity.
    EXPECT_NEAR(rb->velocity().x, c.velocityBeforeStep, 1e-4f);
    s.tw.Step(5);
    // Had the force lasted all five steps, the velocity would be 0.5 instead of 0.1.
    EXPECT_NEAR(rb->velocity().x, c.velocityAfterSteps, 1e-3f);
    EXPECT_NEAR(rb->speed(), c.velocityAfterSteps, 1e-3f);
  }
}

TEST(RigidbodyTest, ForceAtAnOffsetPositionAlsoSpins) {
  Scene s;
  auto* ball = s.Ball("ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  // Pushing along z one unit out on x gives a torque about y besides the linear push.
  rb->AddForceAtPosition({0, 0, 10}, {1, 0, 0});
  s.tw.Step();
  EXPECT_GT(rb->velocity().z, 0.0f);
  EXPECT_GT(glm::length(rb->angularVelocity()), 0.1f);
}

TEST(RigidbodyTest, PoseWrittenByGameIsATeleportAndVelocityIsKept) {
  Scene s;
  auto* ball = s.Ball("ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetVelocity({1, 0, 0});
  s.tw.Step();
  ball->transform().SetPosition({0, 5, 0});
  s.tw.Step();
  EXPECT_NEAR(ball->transform().position().y, 5.0f, 1e-5f);
  // The teleport puts x back to 0 and the step then adds 1 * 0.02. Without the teleport two steps
  // would have brought it to 0.04.
  EXPECT_NEAR(ball->transform().position().x, 0.02f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST(RigidbodyTest, SleepingBodyWakesWhenGivenAVelocity) {
  Scene s;
  s.Floor();
  auto* ball = s.Ball("ball", {0, 0.5f, 0}, 0.5f, true);
  s.tw.RunFor(5.0f);  // long enough to fall asleep
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetVelocity({0, 5, 0});
  s.tw.Step(5);
  // Five steps at 5 m/s rise about 0.5, less some 0.06 for gravity, so the ball ends near 0.94. A
  // body left asleep would still be at 0.5.
  EXPECT_GT(ball->transform().position().y, 0.8f);
}

TEST(RigidbodyTest, ConvexCubeRestsOnTheFloor) {
  Scene s;
  s.Floor();
  auto* cube = s.tw->CreateObject("cube");
  cube->transform().SetPosition({0, 2, 0});
  cube->AddComponent<MeshCollider>()->SetSharedMesh(CubeMesh(0.5f));
  cube->AddComponent<Rigidbody>();
  s.tw.RunFor(3.0f);
  // The centre rests half a side above the floor, whose top is at y = 0.
  EXPECT_NEAR(cube->transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(cube->GetComponent<Rigidbody>()->speed(), 0.05f);
}

TEST(RigidbodyTest, ScaleEnlargesTheShape) {
  Scene s;
  s.Floor();
  auto* ball = s.Ball("ball", {0, 3, 0}, 0.5f, true);
  // The scale is set after the collider exists, so the shape has to follow it: 0.5 * 2 puts the
  // resting centre at 1.0.
  ball->transform().SetLocalScale({2, 2, 2});
  s.tw.RunFor(3.0f);
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.02f);
}

TEST(RigidbodyTest, EmptyMeshColliderIsInert) {
  Scene s;
  s.Floor();
  // The probe sits on the floor, so it would record a contact even though the piece itself has no
  // probe.
  auto* floorProbe = s.tw->Find("floor")->AddComponent<ContactProbe>();
  auto* piece = s.tw->CreateObject("piece");
  piece->transform().SetPosition({0, 0.2f, 0});
  auto* mc = piece->AddComponent<MeshCollider>();
  mc->SetSharedMesh(std::make_shared<Mesh>());
  auto* rb = piece->AddComponent<Rigidbody>();
  // A body without a shape must also accept an off-centre force.
  rb->AddForceAtPosition({0, 0, 50}, {1, 0, 0});
  EXPECT_EQ(mc->kind(), ColliderKind::None);
  EXPECT_EQ(mc->worldGeometry().kind, ColliderKind::None);
  s.tw.RunFor(1.0f);
  EXPECT_TRUE(floorProbe->log.empty());
  EXPECT_LT(piece->transform().position().y, -1.0f);  // fell through: it touches nothing
  EXPECT_TRUE(Physics::OverlapSphere(piece->transform().position(), 1.0f).empty());
  // Dropping the mesh altogether, after an empty one, must leave a world that can still step.
  mc->SetSharedMesh(nullptr);
  s.tw.Step();
}

TEST(RigidbodyTest, NonFiniteInputsAreRefusedWithOneLineAndChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the bad value comes
    // in as an argument.
    void (*write)(GameObject&, float bad);
  };
  const Case cases[] = {
      {"velocity", [](GameObject& g, float b) { g.GetComponent<Rigidbody>()->SetVelocity({b, 0, 0}); }},
      {"angular velocity", [](GameObject& g, float b) { g.GetComponent<Rigidbody>()->SetAngularVelocity({0, b, 0}); }},
      {"force", [](GameObject& g, float b) { g.GetComponent<Rigidbody>()->AddForce({0, 0, b}); }},
      {"impulse", [](GameObject& g, float b) { g.GetComponent<Rigidbody>()->AddForce({0, b, 0}, ForceMode::Impulse); }},
      {"position", [](GameObject& g, float b) { g.transform().SetPosition({b, 1, 0}); }},
  };
  for (const Case& c : cases)
    for (float bad : {nan, inf}) {
      SCOPED_TRACE(c.name);
      Scene s;
      auto* ball = s.Ball("ball", {0, 1, 0});
      ball->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
      s.tw.Step();
      // Counted after the first good step, so only lines caused by the bad write make up the
      // difference.
      const size_t before = s.tw.LogLines().size();
      c.write(*ball, bad);
      // The step comes before the count, so a refusal is seen whether it is logged at the write or
      // during the step.
      s.tw.Step();
      EXPECT_EQ(s.tw.LogLines().size(), before + 1);
      // rfind with start 0 can match only at the beginning, which makes this a prefix test.
      EXPECT_EQ(s.tw.LogLines().back().rfind("physics: ", 0), 0u);
      const Vector3 p = ball->transform().position();
      // Two steps at 1 m/s make 0.04: the motion goes on as if the bad write had not happened,
      // also where the position itself was written.
      EXPECT_NEAR(p.x, 0.04f, 1e-4f);
      EXPECT_NEAR(p.y, 1.0f, 1e-5f);
      EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().x, 1.0f, 1e-5f);
      EXPECT_EQ(glm::length(ball->GetComponent<Rigidbody>()->angularVelocity()), 0.0f);
    }
}

TEST(RigidbodyTest, KinematicAndGravityFlagsCanBeSwitchedAtRunTime) {
  Scene s;
  auto* ball = s.Ball("ball", {0, 10, 0}, 0.5f, true);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  s.tw.RunFor(0.5f);
  EXPECT_NEAR(ball->transform().position().y, 10.0f, 1e-5f);
  rb->SetIsKinematic(false);
  s.tw.RunFor(0.5f);
  // Half a second of falling is about 1.28 units, so the ball should be near 8.7.
  EXPECT_LT(ball->transform().position().y, 9.0f);
  rb->SetUseGravity(false);
  // Switching gravity off does not take away the speed already gained, about 4.9 m/s, so it is
  // zeroed before checking that the ball hovers.
  rb->SetVelocity(vec3::zero);
  const float y = ball->transform().position().y;
  s.tw.RunFor(0.5f);
  EXPECT_NEAR(ball->transform().position().y, y, 1e-4f);
}

}  // namespace
