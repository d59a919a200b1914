/*
 * Checks a particle system in a test world that advances in fixed time steps. A helper builds the
 * system on an inactive object, the test sets its fields, and activating the object starts
 * playback. Particles then come from timed bursts, a steady rate or a direct Emit call, and the
 * assertions look at their counts, positions, colours and the quads built for drawing.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

ParticleSystem* MakeSystem(test::TestWorld& tw) {
  GameObject* go = tw->CreateObject("Sparks");
  // Inactive while the fields are set, because activation starts playback with whatever values are
  // there by then.
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->duration = 1;
  ps->rateOverTime = 0;
  ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
  return ps;
}

TEST(Particles, BurstsPlayOnEnableAndDieAfterTheirLifetime) {
  test::TestWorld tw(0.1f);
  ParticleSystem* ps = MakeSystem(tw);
  ps->bursts = {{0, 8}, {0.35f, 4}};
  ps->gameObject().SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  tw.Step();
  EXPECT_EQ(ps->particleCount(), 8);
  tw.Step(3);  // t = 0.4: the second burst is out
  EXPECT_EQ(ps->particleCount(), 12);
  tw.Step(2);  // t = 0.6: the first burst has lived 0.5 s
  EXPECT_EQ(ps->particleCount(), 4);
  tw.Step(5);  // past duration and every lifetime
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());
}

TEST(Particles, RateEmitsOverTimeAndStopLetsParticlesPlayOut) {
  test::TestWorld tw(0.05f);
  ParticleSystem* ps = MakeSystem(tw);
  ps->loop = true;
  ps->rateOverTime = 20;
  ps->gameObject().SetActive(true);
  tw.RunFor(0.4f);
  // 20 per second for 0.4 s gives 8. With a 0.5 s lifetime none has died yet, and the margin of
  // one allows for step rounding.
  EXPECT_NEAR(ps->particleCount(), 8, 1);
  ps->Stop();
  EXPECT_TRUE(ps->IsAlive());
  int alive = ps->particleCount();
  tw.Step();
  EXPECT_LE(ps->particleCount(), alive);
  tw.RunFor(0.6f);
  EXPECT_FALSE(ps->IsAlive());
}

TEST(Particles, MoveWithGravityInWorldSpaceAndFollowTheEmitterInLocalSpace) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    test::TestWorld tw(0.1f);
    ParticleSystem* ps = MakeSystem(tw);
    ps->simulationSpace = space;
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->gravity = 1;
    ps->startLifetimeMin = ps->startLifetimeMax = 5;
    ps->startColor = Color(1, 1, 1, 1);
    ps->endColor = Color(1, 1, 1, 0);
    ps->gameObject().SetActive(true);
    ps->Emit(1);
    // Moved after the emission: a world-space particle stays at x = 0, a local one is carried to x
    // = 10.
    ps->transform().SetPosition({10, 0, 0});
    tw.Step(10);  // one second of falling
    const auto& p = ps->particles()[0];
    Vector3 at = ps->ParticleWorldPosition(p);
    EXPECT_NEAR(at.y, -9.81f * 0.5f, 0.6f);  // close to g t² / 2 with frame steps
    EXPECT_NEAR(at.x, space == SimulationSpace::World ? 0.0f : 10.0f, 1e-4f);
    // Alpha runs from 1 to 0 over the 5 s lifetime, so after 1 s it is 1 - 1/5 = 0.8.
    EXPECT_NEAR(ps->ColorAt(p).a, 0.8f, 0.01f);
  }
}

TEST(Particles, QuadsFaceTheCamera) {
  test::TestWorld tw;
  ParticleSystem* ps = MakeSystem(tw);
  ps->startSizeMin = ps->startSizeMax = 2;
  ps->gameObject().SetActive(true);
  ps->Emit(3);
  std::vector<ParticleSystem::Vertex> quads;
  ps->BuildQuads({1, 0, 0}, {0, 1, 0}, quads);
  // Two triangles per particle, six vertices each: 3 * 6 = 18.
  ASSERT_EQ(quads.size(), 18u);
  for (const auto& v : quads) {
    EXPECT_FLOAT_EQ(v.position.z, 0);  // in the camera's plane
    EXPECT_FLOAT_EQ(std::abs(v.position.x), 1);
  }
}

}  // namespace
}  // namespace engine
