#pragma once

// The saber boss's (and runner's) animation states, written into "AnimStateInt".
enum class SaberBossAnimState : int {
  run = 1,
  slashRightToLeft = 2,
  slashLeftToRight = 3,
  stun = 4,
  idle = 5,
  parryResponseLeftToRight = 6,
  parryResponseRightToLeft = 7,
  dizzy = 8,
};
