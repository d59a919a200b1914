#pragma once
// The animation component of the saber boss and the runner: it answers the SaberBossAnimState
// overload by writing the value into the animator integer "AnimStateInt" and ignores AnimState.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/enemies/EnemyInterfaces.h"

class SaberBossAnimationComponent : public engine::Component, public IAnimatorInterface {
 public:
  engine::Ref<engine::Animator> saberBossAnim;

  engine::Animator* Animator() const override { return saberBossAnim.get(); }
  void SelectAnimState(AnimState statePassed) override { (void)statePassed; }
  void SelectAnimState(SaberBossAnimState statePassed) override;
};
