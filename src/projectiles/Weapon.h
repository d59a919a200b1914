#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

// Base of every weapon an enemy holds; enemies call Attack() when they shoot or strike.
class Weapon : public engine::Component {
 public:
  virtual void Attack() {}
  virtual void Reload() {}
  virtual void Disable() {}
};

// When tracing, the shot of a weapon that fires a pooled projectile:
// {"kind":"shot","id":serial,"weapon":NAME,"shooter":TOP,"origin":[...],"velocity":[...]}.
void TraceShot(const Weapon& weapon, const engine::GameObject& projectile, const engine::Vector3& origin,
               const engine::Vector3& velocity);
