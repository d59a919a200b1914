#include <gtest/gtest.h>

#include "src/presentation/AutoDestroy.h"
#include "src/presentation/ObjectPooler.h"
#include "src/presentation/VFXManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Pools : ::testing::Test {
  test::TestWorld tw{0.1f};
  ObjectPooler* pooler = nullptr;

  void SetUp() override {
    tw->resources().RegisterTemplate("Spark", [](World& w) { return w.CreateObject("Spark"); });
    auto* go = tw->CreateObject("Pooler");
    pooler = go->AddComponent<ObjectPooler>();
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
  for (int i = 0; i < 3; ++i) pooler->GetPooledObject(0)->SetActive(true);
  EXPECT_EQ(pooler->GetPooledObject(0), nullptr);
  Copy(0, 1)->SetActive(false);
  EXPECT_EQ(pooler->GetPooledObject(0), Copy(0, 1));
  size_t objects = tw->objectCount();
  tw.Step(5);
  EXPECT_EQ(tw->objectCount(), objects);
}

TEST_F(Pools, FirstFreeCopyWinsAndBadIndicesYieldNothing) {
  Copy(0, 1)->SetActive(true);
  EXPECT_EQ(pooler->GetPooledObject(0), Copy(0, 0));
  EXPECT_EQ(pooler->GetPooledObject(-1), nullptr);
  EXPECT_EQ(pooler->GetPooledObject(2), nullptr);
}

TEST_F(Pools, VfxShowsTheCopyOfThePoolMatchingTheType) {
  auto* vfx = tw->CreateObject("VFX")->AddComponent<VFXManager>();
  vfx->ShowParticle(ParticleType::sparkle, {1, 2, 3});
  EXPECT_TRUE(Copy(1, 0)->activeSelf());
  EXPECT_TRUE(Equal(Copy(1, 0)->transform().position(), Vector3(1, 2, 3)));
  vfx->ShowParticle(ParticleType::sparkle, {4, 5, 6});  // exhausted: nothing happens
  EXPECT_TRUE(Equal(Copy(1, 0)->transform().position(), Vector3(1, 2, 3)));
}

struct TimerCase {
  const char* name;
  float threshold;
  int framesToDeactivate;  // at 0.1 s a frame
};

class Timers : public ::testing::TestWithParam<TimerCase> {};

// AutoDestroy needs strictly more than its wait; AutoDisable reaches its time or more.
TEST_P(Timers, DeactivateOnTheFirstFramePastTheThresholdAndRestartWhenEnabled) {
  test::TestWorld tw(0.1f);
  auto* go = tw->CreateObject("fx");
  bool destroy = std::string(GetParam().name) == "AutoDestroy";
  if (destroy)
    go->AddComponent<AutoDestroy>()->waitTime = GetParam().threshold;
  else
    go->AddComponent<AutoDisable>()->SetTimeToDisable(GetParam().threshold);
  for (int round = 0; round < 2; ++round) {
    tw.Step(GetParam().framesToDeactivate - 1);
    EXPECT_TRUE(go->activeSelf()) << "round " << round;
    tw.Step();
    EXPECT_FALSE(go->activeSelf()) << "round " << round;
    go->SetActive(true);
  }
}

// Thresholds sit between frame sums: float sums of 0.1 s land a hair off the exact tenths.
INSTANTIATE_TEST_SUITE_P(Thresholds, Timers,
                         ::testing::Values(TimerCase{"AutoDestroy", 0.85f, 9}, TimerCase{"AutoDestroy", 0.25f, 3},
                                           TimerCase{"AutoDisable", 0.95f, 10}, TimerCase{"AutoDisable", 0.25f, 3}),
                         [](const auto& info) { return std::string(info.param.name) + std::to_string(info.index); });

TEST(AutoRotate, TurnsByItsAnglePerFrameAboutY) {
  test::TestWorld tw;
  auto* go = tw->CreateObject("blade");
  go->transform().SetLocalEulerAngles({20, 10, 0});
  go->AddComponent<AutoRotate>()->angleRotatedPerFrame = 15;
  tw.Step(2);
  Vector3 e = go->transform().localEulerAngles();
  EXPECT_NEAR(e.x, 20, 1e-3);
  EXPECT_NEAR(e.y, 40, 1e-3);
}

}  // namespace
