#include "src/autoplay/ForcePlanner.h"

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "src/autoplay/BotContext.h"
#include "src/autoplay/Perception.h"
#include "src/enemies/Runner.h"
#include "src/player/Hand.h"

using namespace engine;

namespace {
constexpr float kReachShare = 0.8f;    // of the hand's reach: a runner this near is taken
constexpr double kQuiet = 0.8;         // seconds no projectile may be in flight for
constexpr double kStepTimeout = 2.0;   // seconds a step may wait for the game to follow
}  // namespace

bool ForcePlanner::Worthwhile(const Perception& seen) const {
  if (!seen.hand) return false;
  for (const Perception::Projectile& p : seen.projectiles)
    if (seen.now() - p.since < 10 && Magnitude(p.velocity) > 0) return false;  // a shot is on its way
  const Vector3 hand = seen.hand->transform().position();
  for (const Perception::RunnerSeen& r : seen.runners)
    if (!r.arrived && seen.Ready(r.since) && Distance(r.position, hand) <= seen.forceReach * kReachShare) return true;
  return false;
}

bool ForcePlanner::Plan(const Perception& seen, BotContext& ctx) {
  if (seen.tutorialShown) {
    if (ctx.finger.Busy()) return true;
    // The tutorial waits for any touch: one tap, then give it the time to go.
    if (tutorialTapped_ < 0 || seen.now() - tutorialTapped_ > 0.5) {
      ctx.finger.Tap(ctx.RestPoint());
      tutorialTapped_ = seen.now();
    }
    return true;
  }
  const bool timedOut = seen.now() - stepSince_ > kStepTimeout;
  auto go = [&](Step s) {
    step_ = s;
    stepSince_ = seen.now();
  };
  switch (step_) {
    case Step::Idle:
      if (seen.forceOn || !Worthwhile(seen)) return false;
      if (ctx.finger.Busy()) return true;
      if (auto at = ctx.WidgetCentre("ForceToggle")) {
        ctx.finger.Tap(*at);
        go(Step::TurningOn);
      }
      return true;
    case Step::TurningOn:
      if (ctx.finger.Busy()) return true;
      if (seen.forceOn) {
        ctx.Flick({0, 1});  // swipe up: away from the hand
        go(Step::Seizing);
      } else if (timedOut) {
        go(Step::Idle);
      }
      return true;
    case Step::Seizing:
      if (ctx.finger.Busy()) return true;
      go(Step::TurningOff);
      stepSince_ = -kStepTimeout;  // the first tap at once
      return true;
    case Step::TurningOff:
      if (ctx.finger.Busy()) return true;
      if (!seen.forceOn) {
        go(Step::Idle);
        return false;
      }
      if (timedOut)
        if (auto at = ctx.WidgetCentre("ForceToggle")) {
          ctx.finger.Tap(*at);
          stepSince_ = seen.now() - kStepTimeout + 1.0;  // again in a second if it did not take
        }
      return true;
  }
  return false;
}
