#pragma once
#include "engine/core/Component.h"

// Base of every weapon an enemy holds; enemies call Attack() when they shoot or strike.
class Weapon : public engine::Component {
 public:
  virtual void Attack() {}
  virtual void Reload() {}
  virtual void Disable() {}
};
