#pragma once
// Selects the saber's animation state: the parries and slashes write it, the animator
// controller behind "AnimStateInt" plays it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

enum class PlayerSwordAnimState : int32_t {
  idle = 0,
  parryLeft = 1,
  parryRight = 2,
  slashStraight = 3,
  slashLeftToRight = 4,
  slashRightToLeft = 5,
};

class PlayerSwordAnimationComponent : public engine::Component {
 public:
  engine::Ref<engine::Animator> playerSwordAnimator;

  // Writes the state's number into "AnimStateInt" (on every call; nothing without an animator).
  void SelectAnimState(PlayerSwordAnimState statePassed);
};
