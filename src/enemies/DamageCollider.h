#pragma once
// The player's hit zone (a trigger): a live bullet that touches it costs a life and a short
// vibration; every projectile ("Punch") that touches it is switched off.
#include "engine/core/Component.h"

class DamageCollider : public engine::Component {
 public:
  void OnTriggerBegin(engine::Collider& other) override;
};
