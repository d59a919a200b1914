#pragma once
// How the autoplay bot is allowed to play: a human's reaction time and finger speed, and the
// habits it plays with. Authored in tuning.json "Autoplay"; docs/autoplay.md explains each.
#include "engine/core/DataContract.h"

struct AutoplaySettings {
  // Seconds from the moment something first shows until the bot may act on it. A human needs
  // about 0.2 s; the bot is never quicker than 0.15 s.
  float reactionDelay = 0.18f;
  // The fastest the finger travels, down or in the air, in screen heights per second
  // (5: a flick across a phone's whole screen in a fifth of a second, about 0.7 m/s).
  float fingerSpeed = 5;
  // The finisher and parry flicks: screen heights travelled sideways.
  float flickLength = 0.12f;
  // Where the finger rests while it holds the blade, as a share of the screen height from the
  // bottom: clear of the HUD below and of the figures above.
  float holdHeight = 0.33f;
  // Seconds between two slashes the bot swipes in attack mode (left and right by turns).
  float slashInterval = 0.3f;
  // The throw is kept until at least this many enemies are on the field (or the checkpoint's
  // last ones are).
  int throwMinEnemies = 3;
  // A level not won within this many seconds of real time, retries included, is given up.
  float giveUpAfter = 600;

  static void Describe(engine::Contract<AutoplaySettings>& c) {
    c.Field("reactionDelay", &AutoplaySettings::reactionDelay, {0.15, 2}, "s",
            "from first sight to the first reaction; never under a human's 0.15 s")
        .Field("fingerSpeed", &AutoplaySettings::fingerSpeed, {0.5, 6}, "screen heights per second",
               "fastest finger travel, touching or in the air")
        .Field("flickLength", &AutoplaySettings::flickLength, {0.02, 0.5}, "screen heights",
               "sideways travel of a finisher, parry or slash flick")
        .Field("holdHeight", &AutoplaySettings::holdHeight, {0.2, 0.8}, "screen heights",
               "where the finger rests while it holds the blade")
        .Field("slashInterval", &AutoplaySettings::slashInterval, {0.1, 2}, "s", "between two attack-mode swipes")
        .Field("throwMinEnemies", &AutoplaySettings::throwMinEnemies, {1, 50}, "",
               "enemies on the field before a charged throw is used")
        .Field("giveUpAfter", &AutoplaySettings::giveUpAfter, {10, 100000}, "s", "real seconds a level may take");
  }
};
