#pragma once
// The saber boss: the duel opponent of a boss checkpoint. It walks up to the player, then swings
// again and again; each swing slows almost to a standstill while the saber waits for the
// demanded swipe (Sword's parry window). Parries stun it, the player's attack mode hurts it, and
// at no hit points left it is sliced apart by the cuttable double it carries.
//
// It reacts only to the game manager's callbacks that the saber raises (parried, attacked,
// attacks ended, hit by the sword) and raises SaberBossAttackingAction and the quick-time
// callbacks itself. Every step after arrival is a delayed call by name or a routine, so destroying
// the boss cancels whatever was pending.
//
// Facing: like the runner, the boss turns its own +z *away* from the player (the rotation looks
// along own position - player position); its figure is authored turned round inside it.
//
// Trace: {"kind":"boss","state":S,"hitPoints":n} whenever S or n changes, S one of approaching,
// waiting, swinging (with "demanded"), stunned, dizzy, hit, struck, dead (docs/trace.md).
#include "engine/audio/AudioSystem.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/enemies/EnemyKind.h"
#include "src/input/InputType.h"

class SaberBoss : public EnemyKind<SaberBoss> {
 public:
  bool canShoot = false;  // permission for Shoot()
  bool rotate = false;    // held by the force hand: stops facing the player
  int hitPoints = 0;      // from the game manager's bossHitPoints at start
  float Timer = 0;        // not advanced by the boss
  float minWaitTime = 1;  // seconds, bounds of waitTime
  float maxWaitTime = 2;
  float waitTime = 0;     // drawn at start; not read by the duel
  bool hasReachedPlayer = false;
  float targetDistanceFromPlayer = 3;  // units; arrival allows a margin of 2 beyond it
  float quicktimeEventWindow = 1;      // seconds, Co_EndQuicktimeEvent's wait
  engine::Ref<engine::GameObject> meshCuttingObject;  // the inactive double sliced at death
  engine::Ref<engine::GameObject> stunParticleObject;  // shown while dizzy
  InputType demandedInputType = InputType::TapTap;
  bool attackSucceeded = true;
  int stunCount = 0;  // not used by the duel
  int parriesBeforeAttackMode = 0;
  int parryCount = 0;  // parries since the player's attack mode last began
  bool playingStunAnim = false;
  bool isKilled = false;  // the force hand's throw made a ragdoll: no slicing

  // Arrival margin beyond targetDistanceFromPlayer, units.
  static constexpr float kArrivalMargin = 2;
  // Animator speeds: the duel's pace, and the slowed swing of the quick-time moment.
  static constexpr float kDuelAnimatorSpeed = 0.4f;
  static constexpr float kSlowedSwingSpeed = 0.05f;

  // The duel as a player (or a bot) sees it; reading these changes nothing.
  // The swipe the current (or last) swing demands: SwipeLeft or SwipeRight.
  InputType DemandedSwipe() const { return demandedInputType; }
  // The state last written to the trace ("approaching", "swinging", "dizzy", ...; "" before any).
  const char* State() const { return tracedState_ ? tracedState_ : ""; }
  int HitPoints() const { return hitPoints; }

  // The authored values (tuning.json "SaberBoss").
  static void Describe(engine::Contract<SaberBoss>& c);

  // --- EnemyBehaviour ---
  void Kill() override;
  using CharacterBehaviour::KillCharacter;
  // The force hand's throw: one "Ragdoll" flies instead of the slicing; then Kill().
  void KillCharacter(float force, engine::Vector3 forceDirection) override;
  void InitDeathEvent(ICheckPointInterface* checkPoint) override;
  // The force hand's grab: stops walking, shooting and facing.
  void DisableNavmeshAgent() override;
  void DisableShooting() override { canShoot = false; }
  void EnableShooting() override { canShoot = true; }
  void RotateTowardsTarget() override;
  void SlashLeftToRight() {}
  void SlashRightToLeft() {}
  void StartRotating() {}

  void Shoot();
  // Handlers of the saber's callbacks.
  void GetStunned();                    // PlayerParriedAction
  void LoseHP();                        // PlayerAttackedBossAction
  void TakeBreak();                     // PlayerAttacksEndedAction
  void CompleteSwipeAndSwitchToIdle();  // PlayerHitBySwordAction

  // The duel's steps, called by name after their delays.
  void InitCombatMode();
  void PlayParryLeftToRight();
  void PlayParryRightToLeft();
  void SwitchToIdle();
  void SwitchToDizzy();

  // Bound to nothing in the game (animation content may call them).
  engine::Routine Co_EndQuicktimeEvent();
  void StopStunAnim() { playingStunAnim = false; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void PhysicsTick() override { RotateTowardsTarget(); }
  void Tick() override;
  void OnDestroy() override;
  void OnTriggerBegin(engine::Collider& other) override;

 private:
  engine::Routine Co_StartQuicktimeEvent(InputType type);
  void GetHit();
  // The approach, every frame until arrival.
  void MoveTowardsPlayer();
  void Select(SaberBossAnimState state);
  void SetAnimatorSpeed(float speed);
  void StopSwell();
  // Writes the boss event when the state or the hit points changed since the last one.
  void TraceState(const char* state);

  bool subscribed_ = false;
  bool reportedMissingPlayer_ = false;
  engine::VoiceHandle swell_;  // the slowed swing's rising sound, until the parry or the hit
  const char* tracedState_ = nullptr;
  int tracedHitPoints_ = 0;
};
