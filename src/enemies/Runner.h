#pragma once
// The melee enemy. It runs over the navigation mesh straight at the player, stops at
// targetDistanceFromPlayer, demands the sideways finisher swipe of its side of the lane
// (RunnerAttackingAction) and from then on swings: each swing lands 1.5 s after it starts and
// costs a life unless the runner is dead by then. The finisher (PlayerKilledRunnerAction) kills
// every runner, which is sliced apart; the force hand's throw drops a ragdoll instead. While a
// runner lives the game manager's InMeleeCombat holds the shooters' fire.
//
// Its animatorObject is a SaberBossAnimationComponent (idle, slashLeftToRight,
// slashRightToLeft, stun). The state machine of the walking enemies never runs for it.
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/enemies/EnemyKind.h"
#include "src/input/InputType.h"

class Runner : public EnemyKind<Runner> {
 public:
  bool canShoot = false;  // permission for Shoot()
  bool rotate = false;    // held by the force hand: stops facing the player
  int hitPoints = 0;      // for GetHit
  float Timer = 0;        // not advanced
  float minWaitTime = 1, maxWaitTime = 2;  // bounds of waitTime
  float waitTime = 0;                      // drawn at start
  bool hasReachedPlayer = false;
  float targetDistanceFromPlayer = 3;  // stopping distance from the player
  float timeBetweenAttacks = 4;        // period of the swings after arrival
  engine::Ref<engine::GameObject> meshCuttingObject;  // the sliceable double (MeshCutting)
  float attackTimer = 0;
  InputType m_inputTypeCalled = InputType::TapTap;  // the swipe demanded on arrival
  bool attackSucceeded = true;
  bool isKilled = false;  // the force hand's throw made a ragdoll: no slicing

  // The authored values (tuning.json "Runner").
  static void Describe(engine::Contract<Runner>& c);

  // Swings that the animation content may start; nothing in the game calls them for a runner.
  engine::Routine Co_StartQuicktimeEvent(InputType type);
  void GetStunned();
  void LoseHP();
  void CompleteSwipeAndSwitchToIdle();
  void TakeBreak();
  void Shoot();

  // --- EnemyBehaviour ---
  void Kill() override;
  void KillCharacter(float Force, engine::Vector3 ForceDirection) override;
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
  friend struct RunnerTestAccess;

  void MoveTowardsPlayer();
  void InitCombatMode();
  void DealMeleeDamage();
  void SwitchToIdle();
  void GetHit();
  void SelectAnimState(SaberBossAnimState state);
  void SetAnimatorSpeed(float speed);
  // The swipe this runner's side of the lane demands, and the swing it makes from there.
  bool OnRightSide() const;

  bool subscribed_ = false;  // Kill is on PlayerKilledRunnerAction
};
