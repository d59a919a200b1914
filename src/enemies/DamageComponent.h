#pragma once
// Two damage receivers share the name:
// - DamageComponent darkens an enemy's body when the enemy dies: "_Color" of the body's own
//   material instance (the skinned mesh renderer on the same object) turns black, so only this
//   body changes. Every enemy kind looks it up at start.
// - Damage::DamageComponent is a fail zone: a projectile ("Punch") entering its trigger fails
//   the level.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

class DamageComponent : public engine::Component {
 public:
  void ShowDamage();

  void Start() override;

 private:
  // Owned by the renderer; null until Start, or without a skinned mesh renderer.
  engine::Material* material = nullptr;
};

namespace Damage {

class DamageComponent : public engine::Component {
 public:
  void OnTriggerBegin(engine::Collider& other) override;
};

}  // namespace Damage
