/*
 * Counts a win or defeat on the frame its screen first appears, then taps that screen's button
 * once the reaction delay has passed and the finger is free.
 */
#include "src/autoplay/ScreenPlanner.h"

#include "src/autoplay/BotContext.h"
#include "src/autoplay/Perception.h"

namespace {
constexpr double kClickAgain = 1.0;  // seconds before a click that did not take is repeated
}

bool ScreenPlanner::Plan(const Perception& seen, BotContext& ctx, bool pressNext) {
  if (seen.endScreen && !sawEnd_) ++wins;
  if (seen.failScreen && !sawFail_) ++fails;
  sawEnd_ = seen.endScreen;
  sawFail_ = seen.failScreen;
  onScreen = seen.homeScreen || seen.endScreen || seen.failScreen;
  if (!onScreen || !seen.Ready(seen.screenSince) || ctx.finger.Busy()) return onScreen;
  // A negative lastClick_ means no click yet; after a click at 10.0 s the next one comes no
  // earlier than 11.0 s.
  if (lastClick_ >= 0 && seen.now() - lastClick_ < kClickAgain) return true;
  const char* button = seen.homeScreen ? "PlayButton" : seen.failScreen ? "RetryButton" : "NextLevelButton";
  if (seen.endScreen && !pressNext) return true;
  if (auto at = ctx.WidgetCentre(button)) {
    ctx.finger.Tap(*at);
    lastClick_ = seen.now();
  }
  return true;
}
