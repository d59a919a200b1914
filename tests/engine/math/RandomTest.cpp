/*
 * Tests the random generator by drawing many values from fixed seeds and checking range ends,
 * spread and repeatability. Because the seeds are fixed, the statistical checks do not vary from
 * run to run. The last test goes through the static functions, which draw from the generator of
 * the current test world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(Random, FloatRangeIncludesBothEnds) {
  Rng rng(7);
  // Neighbouring floats: every draw rounds to one end, so both ends show up quickly.
  const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
  bool sawLo = false, sawHi = false;
  for (int i = 0; i < 2000 && !(sawLo && sawHi); ++i) {
    float v = rng.Range(lo, hi);
    ASSERT_TRUE(v == lo || v == hi);
    sawLo |= v == lo;
    sawHi |= v == hi;
  }
  EXPECT_TRUE(sawLo && sawHi);
  EXPECT_EQ(rng.Range(3.0f, 3.0f), 3.0f);
  for (int i = 0; i < 1000; ++i) {
    float v = rng.Range(-2.0f, 5.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 5.0f);
  }
}

TEST(Random, IntegerRangeExcludesTheUpperEnd) {
  Rng rng(7);
  struct Case {
    int lo, hi;
    std::set<int> values;  // every value a long run must produce, and nothing else
  };
  // The last two rows are an empty and a reversed range; both return the lower bound.
  const Case cases[] = {{0, 2, {0, 1}}, {-3, 0, {-3, -2, -1}}, {5, 6, {5}}, {5, 5, {5}}, {5, 3, {5}}};
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(rng.Range(c.lo, c.hi));
    EXPECT_EQ(seen, c.values) << c.lo << ".." << c.hi;
  }
}

TEST(Random, SphereDrawsAndSeeding) {
  Rng rng(11);
  Vector3 sum(0);
  for (int i = 0; i < 4000; ++i) {
    Vector3 on = rng.onUnitSphere();
    ASSERT_NEAR(glm::length(on), 1.0f, 1e-4f);
    sum += on;
    ASSERT_LE(glm::length(rng.insideUnitSphere()), 1.0f + 1e-5f);
    ASSERT_LE(glm::length(rng.insideUnitCircle()), 1.0f + 1e-5f);
  }
  // The mean of 4000 independent unit vectors is typically about 1 / sqrt(4000) = 0.016 long, so
  // 0.05 leaves room for chance.
  EXPECT_LT(glm::length(sum / 4000.0f), 0.05f);  // no favoured direction

  // Inside draws fill the ball: about 1/8 of them land within half the radius.
  int inner = 0;
  for (int i = 0; i < 8000; ++i) inner += glm::length(rng.insideUnitSphere()) < 0.5f;
  // Volume goes with the cube of the radius, hence 0.5^3 = 0.125.
  EXPECT_NEAR(inner / 8000.0, 0.125, 0.02);

  Rng a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

TEST(Random, StaticViewUsesTheWorldSeed) {
  std::vector<int> first, second;
  {
    // The block ends this world before the next one is built, so the second run starts from the
    // seed again.
    test::TestWorld tw(1.0f / 60, 99);
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 1000000));
  }
  test::TestWorld tw(1.0f / 60, 99);
  for (int i = 0; i < 5; ++i) second.push_back(Random::Range(0, 1000000));
  EXPECT_EQ(first, second);
}

}  // namespace
