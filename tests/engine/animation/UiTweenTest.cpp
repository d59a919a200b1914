/*
 * Runs a linear anchored-position tween on a UI rect to its halfway point, then destroys the
 * object and expects no tween left playing.
 */
#include "engine/animation/UiTweens.h"

#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(UiTween, AnchoredPositionTweenEndsWithItsRect) {
  test::TestWorld tw(0.02f);
  auto* go = tw->CreateObject("Hand");
  auto* rect = go->AddComponent<RectTransform>();
  DOAnchorPos(rect, {100, 50}, 1).SetEase(Ease::Linear);
  // 25 frames of 0.02 s are half the duration, hence (50, 25).
  tw.Step(25);
  EXPECT_NEAR(rect->anchoredPosition().x, 50, 1e-2);
  EXPECT_NEAR(rect->anchoredPosition().y, 25, 1e-2);
  Destroy(go);
  tw.Step(50);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

}  // namespace
