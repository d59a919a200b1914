#pragma once
// The player's saber. While a finger is down the blade follows it vertically and rolls toward
// the finger's side of the screen; every swipe goes through the melee, attack and parry steps;
// it has the player's hit points in sword duels and can be hidden while the force hand is out.
//
// Space: the blade's local pose is in its parent's space (the template hangs it under the
// camera rig). The camera position and the finger's displacement that the follow step reads are
// taken in that same space, which is world space for a saber without a parent.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "src/enemies/EnemyInterfaces.h"
#include "src/input/ITrackerInterface.h"
#include "src/input/InputBehaviour.h"
#include "src/input/InputType.h"

namespace engine {
class Animator;
class Collider;
struct Collision;
}  // namespace engine

class EnemyBehaviour;
enum class PlayerSwordAnimState : int32_t;

class Sword : public InputBehaviour, public ICharacterInterface, public ITrackerInterface {
 public:
  static Sword* instance;

  // --- following the finger ---
  engine::Ref<engine::GameObject> saberMeshObject;  // the visible blade
  float depthScale = 2;    // multiplies the depth of the screen-to-world conversion of the finger
  float moveSpeed = 100;   // follow rate toward targetPos, per unscaled second (clamped to one step)
  float rotateSpeed = 10;  // roll rate, per scaled second
  engine::Vector2 lastTouchLoc{0, 0};  // pixels, at the previous touch event
  engine::Vector3 targetPos{0, 0, 0};  // local position the blade moves toward
  // The saber's authored pose in the camera rig's space: 2 units ahead of the lens, where the
  // portrait view is about 1.9 units tall, low in the view and lifted by up to 0.44.
  engine::Vector3 offset{0, 0, 0};  // only z is used: added to the target's local z
  float minZ = -0.74f;              // lowest local y (named z, bounds y)
  float maxZ = -0.3f;               // highest local y
  float ZOffsetValue = 2;           // the blade's local z while it follows
  float targetZAngle = 0;              // roll target, degrees about local z
  // The blade follows the finger only while this is true; shared by everything that freezes it.
  static bool CanMove;
  std::vector<engine::Ref<engine::Collider>> childColliders;  // collected before the first frame
  int hitPoints = 0;
  engine::Ref<engine::Animator> m_animator;
  engine::Vector3 pos{0, 0, 0};  // this frame's follow position
  bool _isAlive = false;         // nothing sets it

  // --- parry and attack ---
  float maxAnimatorSpeed = 2;     // cap of the animator speed that fast swiping raises in attack mode
  float minFakeExitTime = 0.3f;   // seconds: the shortest gap between two slashes
  float initialFakeExitTime = 1;  // seconds: the gap at the start of every attack mode
  float fakeExitTimeReductionPower = 0.5f;
  float fakeExitTime = 0;  // seconds at least between two slashes in attack mode
  int parryCount = 0;
  int parriesBeforeAttackMode = 0;  // copied from the game manager before the first frame
  bool trackGestures = false;
  InputType requiredInputType = InputType::TapTap;
  bool hasTakenDamage = false;
  bool attackMode = false;
  float averageSwipesPerSecond = 0;
  int swipesInThePastSecond = 0;
  float secondsTimer = 0;
  float timeSinceLastSwipe = 0;
  InputType latestAttackInputType = InputType::TapTap;
  InputType latestParryInputType = InputType::TapTap;
  InputType cachedAttackInputType = InputType::TapTap;

  // --- throw and melee ---
  std::vector<engine::Ref<engine::GameObject>> allEnemies;
  engine::Vector3 localPositionBeforeThrow{0, 0, 0};
  engine::Ref<engine::GameObject> currentThrowTarget;
  bool throwMode = false;
  bool returningToPlayer = false;
  engine::Vector3 localEulersBeforeThrow{0, 0, 0};
  float throwSpeed = 3.5f;                // share of the way to the target flown per second
  float returnDistanceThreshold = 0.05f;  // units from the start pose at which the return snaps home
  bool meleeMode = false;
  InputType requiredMeleeInputType = InputType::TapTap;
  InputType latestMeleeInputType = InputType::TapTap;
  engine::Vector3 currentMeleeOffset{0, 0, 0};
  engine::Vector3 meleeRightOffset{0.3f, 0.05f, 0};   // world offset of a right finisher's lunge
  engine::Vector3 meleeLeftOffset{-0.3f, 0.05f, 0};   // world offset of a left finisher's lunge
  // Seconds the blade may fly at one target without touching it; then it flies back.
  float throwTimeLimit = 4;

  // The authored values read from the "Sword" section of tuning.json.
  static void Describe(engine::Contract<Sword>& c);

  // Shows the blade and switches its colliders on (the component keeps running either way).
  void Enable();
  // Hides the blade and switches its colliders off.
  void Disable();

  // ICharacterInterface: the saber is never killed.
  void Kill() override {}
  bool IsAlive() const override { return _isAlive; }
  // ITrackerInterface: the saber reads swipes itself (HandleSwipeGesture).
  void CompareAction(InputType type) override { (void)type; }

  using InputBehaviour::TouchBegan;
  using InputBehaviour::TouchEnd;
  void TouchBegan(const engine::Touch& touch) override;
  void TouchStationary(const engine::Touch& touch) override;
  void TouchesMoved(const engine::Touch& touch) override;
  void TouchEnd(const engine::Touch& touch) override;
  // The direction comes from HVutils; then the melee, attack and parry steps, in that order.
  void HandleSwipeGesture(engine::Vector2 coord1, engine::Vector2 coord2) override;

  // The duel as a player (or a bot) sees it; reading these changes nothing.
  // A swipe now would be judged as a parry: the window is open and no hit was taken in it.
  bool ParryWindowOpen() const { return trackGestures && !hasTakenDamage; }
  // The swipe the open (or last) window asks for: SwipeLeft or SwipeRight.
  InputType DemandedParrySwipe() const { return requiredInputType; }
  bool InAttackMode() const { return attackMode; }
  // Seconds until a swipe in attack mode slashes instead of only being counted (0: now).
  float SecondsUntilNextSlash() const { return attackMode ? std::max(fakeExitTime - timeSinceLastSwipe, 0.0f) : 0.0f; }
  // The direction of the last slash of this attack mode (TapTap: none yet); a repeat plays nothing.
  InputType LastSlashDirection() const { return cachedAttackInputType; }

  // Subscribers of the game manager's and the screens' callbacks (the duel, runners, throw).
  void EnableGestureTracking(InputType requiredInputType);
  void RegisterMeleeInputRequirement(InputType type);
  void ThrowSword();

  void OnCreate() override;
  void Start() override;
  void Tick() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Contacts of the blade during a throw: an enemy still to be hit dies.
  void OnCollisionBegin(const engine::Collision& collision) override;
  void OnTriggerBegin(engine::Collider& other) override;

 private:
  friend struct SwordTestAccess;

  void UpdateTargetPos(const engine::Touch& touch);
  void UpdateRotation(const engine::Touch& touch);
  void EnableChildColliders();
  void DisableChildColliders();
  // One hit point lost: the health callback hears the new value, and reaching 0 fails the level.
  void TakeDamage();

  void FollowFinger();
  // The parry window: opened 1 s after the boss's swing, closed TimeToParry later.
  engine::Routine Co_ActuallyEnableGestureTracking(InputType requiredInputType);
  engine::Routine Co_PlayerTakesDamage();
  // Ends attack mode AttackModeTime seconds after it began.
  engine::Routine Co_ReactivateSword();
  void ActivateAttackMode();
  void DeactivateAttackMode();
  void SwitchToIdle();
  void SelectSwordAnimState(PlayerSwordAnimState state);
  // {"kind":"parry","event":event,"demanded":...,"swipe":...}
  void TraceParry(const char* event, InputType swipe);
  // Per-frame steps of the throw flight and of attack-mode timing.
  void ThrowFlight();
  void AttackModeTiming();
  // The three steps of a swipe. The attack step returns false when it ends the handling.
  void MeleeStep(InputType direction);
  bool AttackStep(InputType direction);
  void ParryStep(InputType direction);

  // --- throw and melee ---
  void FindAllEnemies();
  void TargetEnemyOrReturn();
  void HardReturnToPlayer();
  // The contact of a throw with obj: the enemy component when obj is one still to be hit.
  EnemyBehaviour* ThrowContact(engine::GameObject* obj);
  void TraceThrow(const char* event, const engine::GameObject* enemy);
  void MeleeLeft();
  void MeleeRight();
  void Lunge(const char* logLine, engine::Vector3 offset, PlayerSwordAnimState slash);
  void KillRunner();
  engine::Routine Co_ResetAfterMelee();

  bool subscribed_ = false;  // the set-up before the first frame ran (OnDisable undoes it)
  float throwTargetTime_ = 0;  // seconds flown at the current target
  int lunges_ = 0;             // finisher lunges not yet reset
  engine::Vector3 poseBeforeLunge_{0, 0, 0};
  engine::Quaternion rotationBeforeLunge_{1, 0, 0, 0};
};
