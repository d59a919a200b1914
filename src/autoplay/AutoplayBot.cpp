/*
 * Runs one bot frame at the input sample: look at the world, let the screen planner act, then the
 * fight planners if no screen is up, and last step the finger. Play has to come first, because it
 * creates the Perception that the frame reads.
 */
#include "src/autoplay/AutoplayBot.h"

#include <cmath>

#include "src/autoplay/BotContext.h"

using namespace engine;

void AutoplayBot::Play(const AutoplaySettings& settings, int levels) {
  settings_ = settings;
  levels_ = levels;
  playing_ = true;
  seen_.emplace(settings_.reactionDelay);
  // The setting is in screen heights per second: 5 on a screen 1920 pixels high allows 9600 pixels
  // a second.
  finger_.SetSpeed(settings_.fingerSpeed * static_cast<float>(world_.screenHeight()));
  levelSince_ = world_.clock().unscaledTime;
  if (world_.trace().enabled())
    world_.trace().Emit("autoplay", Json{{"event", "start"},
                                         {"levels", levels},
                                         {"reactionDelay", settings_.reactionDelay},
                                         {"fingerSpeed", settings_.fingerSpeed}});
}

void AutoplayBot::Trace(const char* event) const {
  if (world_.trace().enabled())
    world_.trace().Emit("autoplay", Json{{"event", event}, {"wins", screens_.wins}, {"fails", screens_.fails}});
}

void AutoplayBot::OnInputSample() {
  if (!playing_ || done_) return;
  const double now = world_.clock().unscaledTime;
  Perception& seen = *seen_;
  seen.Look(world_, now);
  BotContext ctx{world_, settings_, finger_, static_cast<float>(world_.screenWidth()),
                 static_cast<float>(world_.screenHeight())};

  // Read before Plan, so a win first counted during this call cannot end the run until a later
  // frame. With levels_ at 0 this stays false.
  const bool lastWon = levels_ > 0 && screens_.wins >= levels_;
  screens_.Plan(seen, ctx, true);
  if (screens_.wins > tracedWins_ || screens_.fails > tracedFails_) {
    Trace(screens_.wins > tracedWins_ ? "won" : "failed");
    tracedWins_ = screens_.wins;
    tracedFails_ = screens_.fails;
  }
  if (seen.endScreen) levelSince_ = now;  // the clock of the next level starts at a win, not at a retry
  if (seen.homeScreen) {
    if (lastWon) {
      done_ = true;
      Trace("done");
      return;
    }
  } else if (now - levelSince_ > settings_.giveUpAfter && !seen.endScreen && !seen.failScreen) {
    gaveUp_ = done_ = true;
    Trace("gaveup");
    return;
  }

  if (!screens_.onScreen) {
    // The chain stops at the first planner that claims the finger; those after it do not run this
    // frame.
    const bool claimed = force_.Plan(seen, ctx) || duel_.Plan(seen, ctx) || finisher_.Plan(seen, ctx) ||
                         walkers_.Plan(seen, ctx) || throw_.Plan(seen, ctx);
    // A gesture still playing is left alone, since Regrip below would replace its remaining steps.
    if (!claimed && !finger_.Busy()) {
      if (auto pose = deflect_.Plan(seen)) {
        Vector2 at = deflect_.FingerFor(*pose, seen, ctx);
        // The finger stays in its band; beyond it, it lets go and takes hold again mid-screen.
        const float low = ctx.screenHeight * 0.2f, high = ctx.screenHeight * 0.85f;
        // At a height of 1920 pixels the band runs from 384 to 1632. A regrip keeps the x, and so
        // the roll.
        if (finger_.down() && (at.y < low || at.y > high))
          finger_.Regrip({at.x, ctx.RestPoint().y});
        else
          finger_.Hold(at);
      } else if (!finger_.down()) {
        finger_.Hold(ctx.RestPoint());
      }
    }
  }
  // Needed on frames with a screen up too, as gestures only advance here. Unscaled time keeps the
  // finger's speed independent of the game's time scale.
  finger_.Step(world_.clock().unscaledDeltaTime, world_.input());
}
