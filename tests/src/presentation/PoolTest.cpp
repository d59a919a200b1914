/*
 * Checks the pools that hand out ready-made objects and the timers that switch effects off again.
 * Pools fill from registered templates on the first step, and a request returns the first inactive
 * copy. The active flag is the only record of use: the caller activates a copy to take it, and
 * deactivating it gives it back. The timers fit in by deactivating their object, not removing it,
 * and by counting afresh whenever it is enabled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "src/presentation/AutoDestroy.h"
#include "src/presentation/ObjectPooler.h"
#include "src/presentation/ParticlePooler.h"
#include "src/presentation/VFXManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Pools : ::testing::Test {
  test::TestWorld tw{0.1f};
  ObjectPooler* pooler = nullptr;

  void SetUp() override {
    // The template must be registered before the step below, which creates the copies from it.
    tw->resources().RegisterTemplate("Spark", [](World& w) { return w.CreateObject("Spark"); });
    auto* go = tw->CreateObject("Pooler");
    pooler = go->AddComponent<ObjectPooler>();
    // Both pools use the same template, with three copies and one, so only the index tells them
    // apart.
    pooler->PoolObjectList = {{"Spark", {}, 3}, {"Spark", {}, 1}};
    tw.Step();  // pools fill before the first frame
  }
  GameObject* Copy(int pool, int i) { return pooler->PoolObjectList[pool].m_PoolList[i].get(); }
};

TEST_F(Pools, FilledInactiveUnderThePoolerAndNeverGrow) {
  ASSERT_EQ(pooler->PoolObjectList[0].m_PoolList.size(), 3u);
  EXPECT_EQ(ObjectPooler::instance, pooler);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Copy(0, i)->activeSelf());
    EXPECT_EQ(Copy(0, i)->transform().parent(), &pooler->transform());
  }
  // The request does not mark a copy as taken; activating it is what makes the next request move
  // on. Three rounds use up the pool.
  for (int i = 0; i < 3; ++i) pooler->GetPooledObject(0)->SetActive(true);
  EXPECT_EQ(pooler->GetPooledObject(0), nullptr);
  Copy(0, 1)->SetActive(false);
  EXPECT_EQ(pooler->GetPooledObject(0), Copy(0, 1));
  // Compared after five more frames to show that an exhausted pool is not topped up later.
  size_t objects = tw->objectCount();
  tw.Step(5);
  EXPECT_EQ(tw->objectCount(), objects);
}

TEST_F(Pools, FirstFreeCopyWinsAndBadIndicesYieldNothing) {
  // With copy 1 taken, copies 0 and 2 are free and the lower index wins. Of the bad indices, 2 is
  // the first one past the two pools.
  Copy(0, 1)->SetActive(true);
  EXPECT_EQ(pooler->GetPooledObject(0), Copy(0, 0));
  EXPECT_EQ(pooler->GetPooledObject(-1), nullptr);
  EXPECT_EQ(pooler->GetPooledObject(2), nullptr);
}

TEST_F(Pools, VfxShowsTheParticlePoolOfTheTypeNeverAnObjectPool) {
  tw->resources().RegisterTemplate("Confetti", [](World& w) { return w.CreateObject("Confetti"); });
  tw->resources().RegisterTemplate("Sparkle", [](World& w) { return w.CreateObject("Sparkle"); });
  auto* particles = tw->CreateObject("Particles")->AddComponent<ParticlePooler>();
  particles->ParticleTemplateList = {{"Confetti", {}, 1}, {"Sparkle", {}, 1}};
  auto* vfx = tw->CreateObject("VFX")->AddComponent<VFXManager>();
  tw.Step();
  // The sparkle type leads to particle pool 1 and confetti to pool 0, matching the order of the
  // list above.
  GameObject* sparkle = particles->ParticleTemplateList[1].m_PoolList[0].get();
  vfx->ShowParticle(ParticleType::sparkle, {1, 2, 3});
  EXPECT_TRUE(sparkle->activeSelf());
  EXPECT_TRUE(Equal(sparkle->transform().position(), Vector3(1, 2, 3)));
  vfx->ShowParticle(ParticleType::sparkle, {4, 5, 6});  // exhausted: nothing happens
  EXPECT_TRUE(Equal(sparkle->transform().position(), Vector3(1, 2, 3)));
  vfx->ShowParticle(ParticleType::confetti, {0, 0, 0});
  EXPECT_TRUE(particles->ParticleTemplateList[0].m_PoolList[0]->activeSelf());
  EXPECT_FALSE(Copy(0, 0)->activeSelf());  // the object pools gave nothing
  EXPECT_FALSE(Copy(1, 0)->activeSelf());
}

TEST_F(Pools, PoolIdsAddressTheAuthoredIndicesAndAMismatchIsNamed) {
  EXPECT_EQ(pooler->GetPooledObject(PoolId::GloveProjectiles), Copy(1, 0));
  // An empty result means the pool holds the expected template. Otherwise the text names the index
  // and what was expected, and says whether another template or no pool at all was found there.
  EXPECT_EQ(PoolMismatch(pooler->PoolObjectList, 1, "Spark"), "");
  EXPECT_EQ(PoolMismatch(pooler->PoolObjectList, 1, "Bullet"), "pool 1 must hold \"Bullet\", not \"Spark\"");
  EXPECT_EQ(PoolMismatch(pooler->PoolObjectList, 3, "DeflectionSpark"),
            "pool 3 must hold \"DeflectionSpark\", but there is no such pool");
}

// The particle pooler fills like the object pooler but leaves its copies at the scene root,
// and names each copy it hands out in the log.
TEST_F(Pools, ParticleCopiesStayAtTheRootAndTheExplosionAlwaysComesFromPoolTwo) {
  auto* particles = tw->CreateObject("Particles")->AddComponent<ParticlePooler>();
  particles->ParticleTemplateList = {{"Spark", {}, 1}, {"Spark", {}, 1}, {"Spark", {}, 2}};
  tw.Step();
  auto copy = [&](int pool, int i) { return particles->ParticleTemplateList[pool].m_PoolList[i].get(); };
  ASSERT_EQ(particles->ParticleTemplateList[2].m_PoolList.size(), 2u);
  EXPECT_EQ(copy(2, 0)->transform().parent(), nullptr);
  EXPECT_FALSE(copy(2, 0)->activeSelf());

  EXPECT_EQ(particles->GetParticle(1), copy(1, 0));
  EXPECT_EQ(particles->GetParticleExplosion(0), copy(2, 0));
  copy(2, 0)->SetActive(true);
  // The argument selects neither pool nor copy: 0 and 1 both draw on pool 2, and copy 1 comes now
  // because copy 0 has just been activated.
  EXPECT_EQ(particles->GetParticleExplosion(1), copy(2, 1));
  EXPECT_EQ(particles->GetParticle(3), nullptr);
  auto lines = tw.LogLines();
  // Three copies were handed out, one by GetParticle and two as explosions; the request for the
  // absent pool 3 logs nothing.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("<color=red> particle is</color>Spark")), 3);
}

// At 0.25 s a frame and a threshold of 0.5, the sum is exactly 0.5 after two frames. AutoDisable
// goes off there, while AutoDestroy has to wait for the third.
struct TimerCase {
  const char* name;
  float threshold;
  int framesToDeactivate;
  float frameTime = 0.1f;
};

class Timers : public ::testing::TestWithParam<TimerCase> {};

// AutoDestroy needs strictly more than its wait; AutoDisable reaches its time or more.
TEST_P(Timers, DeactivateOnTheFirstFramePastTheThresholdAndRestartWhenEnabled) {
  test::TestWorld tw(GetParam().frameTime);
  auto* go = tw->CreateObject("fx");
  // The case name chooses the component as well as labelling the test, so it must match this text
  // exactly.
  bool destroy = std::string(GetParam().name) == "AutoDestroy";
  if (destroy)
    go->AddComponent<AutoDestroy>()->waitTime = GetParam().threshold;
  else
    go->AddComponent<AutoDisable>()->SetTimeToDisable(GetParam().threshold);
  // The first round counts from creation, the second from the reactivation that ends the first.
  for (int round = 0; round < 2; ++round) {
    tw.Step(GetParam().framesToDeactivate - 1);
    EXPECT_TRUE(go->activeSelf()) << "round " << round;
    tw.Step();
    EXPECT_FALSE(go->activeSelf()) << "round " << round;
    go->SetActive(true);
  }
  // Switched off early (taken back by its pool) and reused: the time starts afresh.
  tw.Step(GetParam().framesToDeactivate - 1);
  // One frame short of the limit, so a timer that kept its old sum would go off on the very next
  // frame and fail the check below.
  go->SetActive(false);
  go->SetActive(true);
  tw.Step(GetParam().framesToDeactivate - 1);
  EXPECT_TRUE(go->activeSelf()) << "reused";
  tw.Step();
  EXPECT_FALSE(go->activeSelf()) << "reused";
}

// Float sums of 0.1 s land a hair off the exact tenths, so those thresholds sit between frame
// sums; quarter-second frames add up exactly and land a sum right on the threshold.
INSTANTIATE_TEST_SUITE_P(Thresholds, Timers,
                         ::testing::Values(TimerCase{"AutoDestroy", 0.85f, 9}, TimerCase{"AutoDestroy", 0.25f, 3},
                                           TimerCase{"AutoDestroy", 0.5f, 3, 0.25f},
                                           TimerCase{"AutoDisable", 0.95f, 10}, TimerCase{"AutoDisable", 0.25f, 3},
                                           TimerCase{"AutoDisable", 0.5f, 2, 0.25f}),
                         [](const auto& info) { return std::string(info.param.name) + std::to_string(info.index); });

TEST(AutoRotate, TurnsByItsAnglePerFrameAboutY) {
  test::TestWorld tw;
  auto* go = tw->CreateObject("blade");
  go->transform().SetLocalEulerAngles({20, 10, 0});
  go->AddComponent<AutoRotate>()->angleRotatedPerFrame = 15;
  // Two frames of 15 degrees take y from 10 to 40, and the tilt of 20 about x must survive the
  // turn.
  tw.Step(2);
  Vector3 e = go->transform().localEulerAngles();
  EXPECT_NEAR(e.x, 20, 1e-3);
  EXPECT_NEAR(e.y, 40, 1e-3);
}

}  // namespace
