/*
 * Passes the state's enum number to the animator, or does nothing while playerAnim is empty.
 */
#include "src/player/PlayerAnimationComponent.h"

void PlayerAnimationComponent::SelectAnimState(AnimState statePassed) {
  if (engine::Animator* a = playerAnim.get()) a->SetInteger("AnimStateInt", static_cast<int>(statePassed));
}
