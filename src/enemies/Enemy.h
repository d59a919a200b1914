#pragma once
// The basic walking enemy ("Enemy"): it walks up to the player and its strike kills the player
// outright. Thrown (by the force hand, a fan, a saber stroke) it leaves a "Ragdoll" flying
// along the throw; its own body goes at once.
#include "src/enemies/WalkingEnemy.h"

class Enemy : public WalkingEnemy<Enemy> {
 public:
  static constexpr std::string_view kType = "Enemy";

  bool isThrown = false;  // set by the first throw: one ragdoll however often it is thrown

  void KillCharacter(float Force, engine::Vector3 ForceDirection) override;

  // --- the kind's differences, used by WalkingEnemy ---
  // Kills the player (its PlayerCharacter's KillCharacter()).
  void Strike();
  // Destroys the enemy's object at once.
  void RemoveBody();
};
