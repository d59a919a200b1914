#pragma once
// The boss walking enemy ("BossEnemy"): it walks up to the player and its strike fires its
// weapon (a rifle, whose bullets the saber turns back at it). Killed, its own body falls for
// 4 seconds before it goes; thrown, that body flies along the throw.
#include "src/enemies/WalkingEnemy.h"

class BossEnemy : public WalkingEnemy<BossEnemy> {
 public:
  static constexpr std::string_view kType = "BossEnemy";
  static constexpr float kBodyLifetime = 4;  // seconds from death until the body is removed

  // The part turned to aim the weapon at the middle of the player's hit zone (the weapon fires
  // along its own forward): at each shot, and after the animator every frame while it attacks,
  // so the gun follows the player; authored by the template, may be empty.
  engine::Ref<engine::GameObject> gun;

  void KillCharacter(float Force, engine::Vector3 ForceDirection) override;
  void LateTick() override;

  // --- the kind's differences, used by WalkingEnemy ---
  // Fires the weapon, aimed at the player's hit zone.
  void Strike();
  // Destroys the enemy's object kBodyLifetime seconds later.
  void RemoveBody();

 private:
  engine::Ref<engine::Collider> aimTarget;  // the player's hit zone, looked for at the first aim
  bool m_aimSearched = false;
  void AimGun();
  void DestroyBody();
};
