#pragma once
// A standing gunman of the checkpoints. It turns to face the player every physics step and
// fires its weapon when the shooter manager has handed it the turn (at most one shooter holds
// it). One on a box is frozen there until the box is cut or struck, then falls and dies.
//
// Its death leaves a body: killed outright, its built-in ragdoll (an inactive child until then)
// is detached and pushed away from the player; killed by its box, the ragdoll drops; thrown by
// the force hand, a "Ragdoll" template is spawned and flung along the throw instead. The
// shooter's own object is destroyed at once; the built-in ragdoll lives 4 s more.
#include <string_view>

#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "src/enemies/EnemyKind.h"

class Shooter : public EnemyKind<Shooter> {
 public:
  bool isOnBox = false;   // stands on a box (the "ShooterOnBox" template sets it)
  bool canShoot = false;  // it is this shooter's turn; cleared when it fires
  bool rotate = false;    // held by the force hand: it stops facing the player and tumbles
  float Timer = 0;        // seconds gathered towards the next shot
  float minWaitTime = 1.5f, maxWaitTime = 2.5f;  // bounds of the random wait between shots
  engine::Ref<engine::GameObject> ragdollObject;  // built-in ragdoll, inactive until death
  bool killedByBox = false;
  bool isKilled = false;  // the force hand's throw already spawned a "Ragdoll" template
  // The template this shooter was made from, as its death is reported ("Shooter", ...).
  std::string_view traceType = "Shooter";

  static void Describe(engine::Contract<Shooter>& c) {
    c.Field("minWaitTime", &Shooter::minWaitTime, {0, 60}, "s", "least wait between two shots of the turn holder")
        .Field("maxWaitTime", &Shooter::maxWaitTime, {0, 60}, "s", "longest wait between two shots")
        .Field("canShoot", &Shooter::canShoot, "", "holds the turn from its start (the manager hands it out anyway)");
  }

  bool IsOnBox() const { return isOnBox; }
  float WaitTime() const { return waitTime; }

  // Fires if it holds the turn; the manager hands the next turn before this returns.
  void Shoot();
  // BoxCutAction's subscriber while it stands on a box: it falls and dies 0.25 s later.
  void BoxKill();
  void StartRotating() {}

  void Kill() override;
  void KillCharacter(float force, engine::Vector3 forceDirection) override;
  void InitDeathEvent(ICheckPointInterface* checkPoint) override;
  void DisableNavmeshAgent() override;
  void DisableShooting() override { canShoot = false; }
  void EnableShooting() override { canShoot = true; }
  void RotateTowardsTarget() override;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void PhysicsTick() override { RotateTowardsTarget(); }
  void Tick() override;

 private:
  void ReleaseRagdoll();

  float waitTime = 0;  // the current wait, drawn in [minWaitTime, maxWaitTime]
};
