#pragma once
// A standing enemy that only waits to be killed: it fills the "Shooter", "ShooterOnBox",
// "Runner" and "SaberBoss" templates until those kinds have their own behaviour.
#include "src/enemies/EnemyKind.h"

class StandInEnemy : public EnemyKind<StandInEnemy> {
 public:
  void Start() override;
  void Kill() override;
  void KillCharacter(float Force, engine::Vector3 ForceDirection) override;
  void InitDeathEvent(ICheckPointInterface* checkPoint) override;
};
