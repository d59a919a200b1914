#pragma once

// The player's animation states, written into the animator integer "AnimStateInt".
enum class AnimState : int { idle = 1, walk = 2, die = 3, dance = 4, fall = 5, attack = 6 };
