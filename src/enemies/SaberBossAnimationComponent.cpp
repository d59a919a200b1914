/*
 * Puts the number of the requested state, such as 8 for dizzy, into the animator parameter that
 * picks the clip.
 */
#include "src/enemies/SaberBossAnimationComponent.h"

#include "engine/animation/Animator.h"

void SaberBossAnimationComponent::SelectAnimState(SaberBossAnimState statePassed) {
  engine::Animator* animator = saberBossAnim.get();
  if (!animator) return;
  [[maybe_unused]] const int previous = animator->GetInteger("AnimStateInt");
  animator->SetInteger("AnimStateInt", static_cast<int>(statePassed));
}
