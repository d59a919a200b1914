/*
 * Casts the state to its enum number and hands it to the animator: parryRight sends 2.
 */
#include "src/player/PlayerSwordAnimationComponent.h"

#include "engine/animation/Animator.h"

void PlayerSwordAnimationComponent::SelectAnimState(PlayerSwordAnimState statePassed) {
  if (engine::Animator* a = playerSwordAnimator.get()) a->SetInteger("AnimStateInt", static_cast<int>(statePassed));
}
