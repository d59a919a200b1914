#pragma once
#include "engine/core/Component.h"

// Darkens an enemy's body when it dies. Every enemy kind looks it up at start.
class DamageComponent : public engine::Component {
 public:
  void ShowDamage();
};
