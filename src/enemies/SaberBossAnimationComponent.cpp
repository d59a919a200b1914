#include "src/enemies/SaberBossAnimationComponent.h"

#include "engine/animation/Animator.h"

void SaberBossAnimationComponent::SelectAnimState(SaberBossAnimState statePassed) {
  if (engine::Animator* a = saberBossAnim.get()) a->SetInteger("AnimStateInt", static_cast<int>(statePassed));
}
