#include "src/autoplay/ThrowPlanner.h"

#include "src/autoplay/BotContext.h"
#include "src/autoplay/Perception.h"

namespace {
constexpr double kWaitForMore = 6;    // seconds a charged gauge waits for a bigger group
constexpr double kClickAgain = 1.0;   // seconds before a click that did not take is repeated
}  // namespace

bool ThrowPlanner::Plan(const Perception& seen, BotContext& ctx) {
  if (!seen.throwReady || !seen.Ready(seen.throwReadySince) || seen.enemies == 0) return false;
  const bool group = seen.enemies >= ctx.settings.throwMinEnemies;
  if (!group && seen.now() - seen.throwReadySince < kWaitForMore) return false;
  if (clicked_ >= 0 && seen.now() - clicked_ < kClickAgain) return false;
  if (ctx.finger.Busy()) return true;
  if (auto at = ctx.WidgetCentre("SwordThrowButton")) {
    ctx.finger.Tap(*at);
    clicked_ = seen.now();
  }
  return true;
}
