#pragma once
// Selects the saber boss's (and the runner's) animation state: writes a SaberBossAnimState into
// "AnimStateInt" of its animator, whose controller plays the matching clip. The AnimState
// overload is the other kinds' and does nothing here.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/enemies/EnemyInterfaces.h"

class SaberBossAnimationComponent : public engine::Component, public IAnimatorInterface {
 public:
  engine::Ref<engine::Animator> saberBossAnim;

  engine::Animator* Animator() const override { return saberBossAnim.get(); }
  // Reads "AnimStateInt" (unused), then writes statePassed; nothing without an animator.
  void SelectAnimState(SaberBossAnimState statePassed) override;
  void SelectAnimState(AnimState statePassed) override { (void)statePassed; }
};
