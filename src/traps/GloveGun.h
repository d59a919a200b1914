#pragma once
// A weapon that fires a glove projectile (pool 1) straight ahead at 20 units a second. Its
// projectiles carry a Bullet, so the saber deflects them like the rifle's, back to the gun.
#include "src/projectiles/Weapon.h"

class GloveGun : public Weapon {
 public:
  float Force() const { return force; }

  // Nothing when pool 1 has no free projectile.
  void Attack() override;
  void Reload() override {}
  void Disable() override {}

 private:
  float force = 20;  // launch speed; not authored
};
