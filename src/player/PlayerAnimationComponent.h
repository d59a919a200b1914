#pragma once
// Writes the selected AnimState into the animator integer "AnimStateInt". Serves the player and
// the enemies that use AnimState; the saber boss has its own component.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/enemies/EnemyInterfaces.h"

class PlayerAnimationComponent : public engine::Component, public IAnimatorInterface {
 public:
  engine::Ref<engine::Animator> playerAnim;

  engine::Animator* Animator() const override { return playerAnim.get(); }
  // Set on every call, also when unchanged.
  void SelectAnimState(AnimState statePassed) override;
  void SelectAnimState(SaberBossAnimState) override {}
};
