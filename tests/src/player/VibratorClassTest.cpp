/*
 * Checks that a timed vibration, a pattern and a cancel each leave one event in the world's trace,
 * the cancel as zero milliseconds with a flag.
 */
#include <gtest/gtest.h>

#include "src/player/VibratorClass.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(VibratorClass, EveryCallReachesTheWorldsHapticsTrace) {
  test::TestWorld tw;
  EXPECT_TRUE(VibratorClass::HasVibrator());
  VibratorClass::Vibrate(100);
  VibratorClass::Vibrate({0, 50, 20, 50}, -1);
  VibratorClass::Cancel();
  auto events = tw.Events("vibrate");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["ms"], 100);
  EXPECT_EQ(events[2]["ms"], 0);
  EXPECT_EQ(events[2].value("cancel", false), true);
}
