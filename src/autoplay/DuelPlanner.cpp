/*
 * Answers parry windows first, then paces attack-mode slashes. A true result also covers waiting,
 * which keeps later planners off the finger.
 */
#include "src/autoplay/DuelPlanner.h"

#include "src/autoplay/BotContext.h"
#include "src/autoplay/Perception.h"

bool DuelPlanner::Plan(const Perception& seen, BotContext& ctx) {
  // Holding the answered window's opening time lets only a later window pass, so each gets one
  // flick.
  if (seen.parryWindow && seen.Ready(seen.parryWindowSince) && parried_ < seen.parryWindowSince) {
    if (ctx.finger.Busy()) return true;
    ctx.Flick({seen.parryDemand == InputType::SwipeRight ? 1.0f : -1.0f, 0});
    parried_ = seen.parryWindowSince;
    return true;
  }
  if (!seen.attackMode || !seen.Ready(seen.attackModeSince)) return false;
  if (ctx.finger.Busy() || !seen.slashDue || seen.now() - lastSlash_ < ctx.settings.slashInterval) return true;
  // The other way from the last slash: the same way twice plays nothing.
  ctx.Flick({seen.lastSlash == InputType::SwipeLeft ? 1.0f : -1.0f, 0});
  lastSlash_ = seen.now();
  return true;
}
