#include "src/autoplay/FinisherPlanner.h"

#include "src/autoplay/BotContext.h"
#include "src/autoplay/Perception.h"

namespace {
// The finisher kills 0.75 s after the flick; a demand still standing after that was missed.
constexpr double kAskAgain = 1.2;
}

bool FinisherPlanner::Plan(const Perception& seen, BotContext& ctx) {
  if (!seen.meleeDemand || !seen.Ready(seen.meleeSince)) return false;
  if (answered_ >= seen.meleeSince && seen.now() - answered_ < kAskAgain) return false;
  if (ctx.finger.Busy()) return true;
  ctx.Flick({seen.meleeDirection == InputType::SwipeRight ? 1.0f : -1.0f, 0});
  answered_ = seen.now();
  return true;
}
