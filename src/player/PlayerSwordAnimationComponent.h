#pragma once
// Selects the sword's animation state: the saber's parries and slashes drive it.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

enum class PlayerSwordAnimState : int {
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

  // Writes the state into "AnimStateInt" on every call, also when unchanged.
  void SelectAnimState(PlayerSwordAnimState statePassed);
};
