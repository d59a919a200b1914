#pragma once
// A standing enemy that only waits to be killed: it fills the "Shooter", "ShooterOnBox" and
// "SaberBoss" templates until those kinds have their own behaviour. TEMPORARY, like the stand-in
// shooting: a bullet the saber turned back kills it as a deflection kill (DeflectionKillAction,
// which fills the throw gauge), so the game's loop of deflect, fill and throw can be played.
#include "src/enemies/EnemyKind.h"

class StandInEnemy : public EnemyKind<StandInEnemy> {
 public:
  void Start() override;
  void OnCollisionBegin(const engine::Collision& collision) override;
  void Kill() override;
  void KillCharacter(float Force, engine::Vector3 ForceDirection) override;
  void InitDeathEvent(ICheckPointInterface* checkPoint) override;
};
