/*
 * Moves a blade by finger, by animation clips or by a throw flight, and turns swipes into
 * finishers, slashes and parries. Touch events set a target height and the roll; Tick carries the
 * blade toward that height while CanMove holds. A parry, a lunge or a throw clears CanMove before
 * it takes over the pose, and a later step sets it again. Game manager callbacks open parry
 * windows and demand finishers, coroutines time what follows, and parryCount, attackMode and
 * hasTakenDamage link the stages of a duel. A throw flies from one listed enemy to the next, each
 * contact choosing the next aim.
 */
#include "src/sword/Sword.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/input/FingerDrag.h"
#include "src/input/HVutils.h"
#include "src/input/InputSystem.h"
#include "src/input/UserInputTracker.h"
#include "src/player/PlayerSwordAnimationComponent.h"
#include "src/presentation/AutoDestroy.h"
#include "src/presentation/ObjectPooler.h"
#include "src/presentation/SoundHub.h"
#include "src/ui/UIController.h"

using namespace engine;

namespace {
// A log line of fixed words and input names, built on the stack: the duel logs one on most
// swipes and parry windows, and a steady frame must not allocate.
void LogInputs(const char* text, InputType type, const char* more = "", const char* moreName = "") {
  char line[128];
  // snprintf cuts a line longer than 127 characters and still terminates it, so long names shorten
  // the log line instead of overrunning the buffer.
  std::snprintf(line, sizeof line, "%s%s%s%s", text, InputTypeName(type), more, moreName);
  Debug::Log(line);
}
}  // namespace

Sword* Sword::instance = nullptr;
bool Sword::CanMove = true;

// Each range is checked per field, so the relation between two fields has to be kept by whoever
// tunes them: minZ at or below maxZ for the clamp in FollowFinger, and minFakeExitTime at or below
// initialFakeExitTime if the gap is to shrink.
void Sword::Describe(Contract<Sword>& c) {
  c.Field("depthScale", &Sword::depthScale, {0.01, 100}, "",
          "multiplies the blade's depth when the finger's move is turned into world units");
  c.Field("moveSpeed", &Sword::moveSpeed, {0, 10000}, "per second", "how fast the blade reaches the finger's height");
  c.Field("rotateSpeed", &Sword::rotateSpeed, {0, 1000}, "per second", "how fast the blade rolls toward the finger's side");
  c.Field("offset", &Sword::offset, {-10, 10}, "units", "only z is used: added to the target's depth");
  c.Field("minZ", &Sword::minZ, {-10, 10}, "units", "lowest local height of the blade");
  c.Field("maxZ", &Sword::maxZ, {-10, 10}, "units", "highest local height of the blade");
  c.Field("ZOffsetValue", &Sword::ZOffsetValue, {-50, 50}, "units", "the blade's distance ahead while it follows");
  c.Field("maxAnimatorSpeed", &Sword::maxAnimatorSpeed, {0.1, 10}, "",
          "cap of the slash animations' speed that fast swiping raises in attack mode");
  c.Field("minFakeExitTime", &Sword::minFakeExitTime, {0, 5}, "s", "the shortest gap between two slashes");
  c.Field("initialFakeExitTime", &Sword::initialFakeExitTime, {0, 5}, "s", "the gap between slashes as attack mode begins");
  c.Field("fakeExitTimeReductionPower", &Sword::fakeExitTimeReductionPower, {0, 5}, "",
          "share of the animation speed taken off the gap at each adjustment");
  // The throw and the finisher.
  c.Field("throwSpeed", &Sword::throwSpeed, {0.1, 100}, "per second", "share of the way to a throw's target flown per second");
  c.Field("returnDistanceThreshold", &Sword::returnDistanceThreshold, {0.001, 10}, "units",
          "how near the start pose the returning blade snaps home");
  c.Field("throwTimeLimit", &Sword::throwTimeLimit, {0.5, 60}, "s",
          "how long the blade flies at one target without touching it before it flies back");
  c.Field("meleeRightOffset", &Sword::meleeRightOffset, {-10, 10}, "units", "world offset of the lunge of a right finisher");
  c.Field("meleeLeftOffset", &Sword::meleeLeftOffset, {-10, 10}, "units", "world offset of the lunge of a left finisher");
}

void Sword::OnCreate() {
  if (instance && instance != this) {
    // A second saber removes itself.
    Destroy(&gameObject());
    // Leaves instance on the first saber; Start also turns back for this one, so it never
    // subscribes to anything.
    return;
  }
  instance = this;
}

void Sword::OnDestroy() {
  // The test matters when a second saber is destroyed: the first one must stay registered.
  if (instance == this) instance = nullptr;
}

void Sword::Start() {
  // Returning here leaves subscribed_ false, so OnDisable has nothing to undo for this saber.
  if (gameObject().destroyPending()) return;  // a second saber: gone at the end of this frame
  GameManager* gm = GameManager::instance;
  m_animator = GetComponent<Animator>();
  if (gm) parriesBeforeAttackMode = gm->ParriesBeforeAttackMode();
  // The animator is on only while a parry, attack mode or a lunge plays its clips; otherwise it
  // would compete with FollowFinger for the blade's pose.
  if (Animator* a = m_animator.get()) a->SetEnabled(false);
  fakeExitTime = initialFakeExitTime;
  if (InputSystem::instance) InputSystem::instance->SuscribeBehaviour(this);
  if (gm) gm->SaberBossAttackingAction.Add(this, &Sword::EnableGestureTracking);
  if (UserInputTracker::instance) UserInputTracker::instance->Subscribe(this);
  // The blade's own position, in the space it moves in (its world position without a parent).
  targetPos = transform().localPosition();
  // CanMove is static, so it may still be false from an earlier saber that went away in the middle
  // of a parry, lunge or throw.
  CanMove = true;
  childColliders.clear();
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) childColliders.emplace_back(c);
  if (gm) hitPoints = gm->PlayerHitPoints();
  if (UIController::instance) UIController::instance->SwordThrowButtonPressedAction.Add(this, &Sword::ThrowSword);
  if (gm) gm->RunnerAttackingAction.Add(this, &Sword::RegisterMeleeInputRequirement);
  subscribed_ = true;
}

// Mirrors the subscriptions made in Start. Each singleton is tested again because it may have gone
// before this saber, and clearing subscribed_ first makes a second call do nothing.
void Sword::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (InputSystem::instance) InputSystem::instance->UnsuscribeBehaviour(this);
  if (GameManager* gm = GameManager::instance) {
    gm->SaberBossAttackingAction.Remove(this, &Sword::EnableGestureTracking);
    gm->RunnerAttackingAction.Remove(this, &Sword::RegisterMeleeInputRequirement);
  }
  if (UserInputTracker::instance) UserInputTracker::instance->Unsubscribe(this);
  if (UIController::instance) UIController::instance->SwordThrowButtonPressedAction.Remove(this, &Sword::ThrowSword);
}

// The follow step comes last so that it sees CanMove as this frame's throw left it. Pressing T
// with no enemies about starts and ends a throw in one Tick: the flight is at its start pose
// already, the distance is 0, and HardReturnToPlayer hands the blade back before FollowFinger
// runs.
void Sword::Tick() {
  if (Input::GetKeyDown(Key::T)) ThrowSword();
  if (throwMode) ThrowFlight();
  if (attackMode) AttackModeTiming();
  if (CanMove) FollowFinger();
}

void Sword::FollowFinger() {
  Transform& t = transform();
  const Vector3 current = t.localPosition();
  // Unscaled time keeps the blade on the finger during slow motion. With moveSpeed 100 a frame of
  // 0.01 s or longer gives a step of at least 1, which reaches the target at once; at 0.005 s the
  // blade goes half the way.
  pos = Slerp(current, targetPos, moveSpeed * Time::unscaledDeltaTime());
  // Only the height of the interpolated point is kept: the sideways position stays as it was and
  // the depth is fixed, so a blade displaced in x by something else is not brought back here.
  pos.x = current.x;
  pos.y = mathf::Clamp(pos.y, minZ, maxZ);
  pos.z = ZOffsetValue;
  t.SetLocalPosition(pos);
}

// Restarts both references at the new finger: the first move is measured from where it landed, and
// a target left over from the previous touch no longer pulls the blade.
void Sword::TouchBegan(const Touch& touch) {
  lastTouchLoc = touch.position;
  targetPos = transform().localPosition();
}

// A resting finger adds no height but still has to be handled, because each event turns the blade
// only part of the way to its roll.
void Sword::TouchStationary(const Touch& touch) {
  UpdateTargetPos(touch);
  UpdateRotation(touch);
  // Must follow UpdateTargetPos, which measures the finger's move from the previous location.
  lastTouchLoc = touch.position;
}

void Sword::TouchesMoved(const Touch& touch) {
  UpdateTargetPos(touch);
  UpdateRotation(touch);
  lastTouchLoc = touch.position;
}

// The last displacement still counts, but the roll is left where it is.
void Sword::TouchEnd(const Touch& touch) {
  UpdateTargetPos(touch);
  lastTouchLoc = touch.position;
}

void Sword::UpdateTargetPos(const Touch& touch) {
  // Read in the blade's own space, so the depth does not grow as the player walks on.
  const std::optional<Vector3> moved = FingerMoveInParentSpace(transform(), lastTouchLoc, touch.position, depthScale);
  // Without a usable conversion the previous target stays in force.
  if (!moved) return;
  const Vector3 local = transform().localPosition();
  // The move is added to the blade's present position, not to the old target, so any distance not
  // yet covered is dropped instead of piling up.
  targetPos = {local.x, local.y + moved->y, local.z + offset.z};
}

void Sword::UpdateRotation(const Touch& touch) {
  const float half = static_cast<float>(world().screenWidth()) * 0.5f;
  const float x = touch.position.x;
  // Taking the centre separately also avoids 0 / 0 when the screen width and x are both 0.
  if (x == half) {
    targetZAngle = 0;
  } else {
    const bool inverted = GameManager::instance && GameManager::instance->InvertControls;
    // The roll grows linearly from the centre to 90 degrees at either edge. On a screen 1080 wide,
    // half is 540 and x = 810 gives 0.5 * -90 = -45 degrees, or +45 with inverted controls. The
    // clamp holds touches reported beyond the edge.
    targetZAngle = mathf::Clamp((x - half) / half * (inverted ? 90.0f : -90.0f), -90.0f, 90.0f);
  }
  Transform& t = transform();
  const Vector3 euler = t.localEulerAngles();
  const Quaternion target = Euler(euler.x, euler.y, targetZAngle);
  // Pitch and yaw are carried over from the present rotation, so only the roll changes. Scaled
  // time is used here, unlike in FollowFinger: at time scale 0 the roll stands still while the
  // height still follows.
  t.SetLocalRotation(Lerp(t.localRotation(), target, Time::deltaTime() * rotateSpeed));
}

void Sword::Enable() {
  if (GameObject* mesh = saberMeshObject.get()) mesh->SetActive(true);
  EnableChildColliders();
}

void Sword::Disable() {
  if (GameObject* mesh = saberMeshObject.get()) mesh->SetActive(false);
  DisableChildColliders();
}

void Sword::EnableChildColliders() {
  // The list is filled once in Start, so colliders added to the blade later are not switched;
  // entries whose collider is gone are skipped.
  for (auto& c : childColliders)
    if (Collider* collider = c.get()) collider->SetEnabled(true);
}

void Sword::DisableChildColliders() {
  for (auto& c : childColliders)
    if (Collider* collider = c.get()) collider->SetEnabled(false);
}

void Sword::TakeDamage() {
  --hitPoints;
  if (world().trace().enabled()) world().trace().Emit("sword", {{"event", "damage"}, {"hitPoints", hitPoints}});
  if (UIController* ui = UIController::instance; ui && ui->PlayerHealthChangedAction.HasHandlers())
    ui->PlayerHealthChangedAction.Invoke(hitPoints);
  // Testing for exactly 0 raises the failure once, on the hit that takes 1 to 0; a further hit
  // gives -1 and does not raise it again.
  if (hitPoints == 0 && GameManager::instance) GameManager::instance->InvokeFailAction();
}

void Sword::HandleSwipeGesture(Vector2 coord1, Vector2 coord2) {
  InputType direction = InputType::SwipeDown;
  switch (HVutils::GetSwipeType(coord1, coord2)) {
    case HVutils::SwipeDirectionType::left: direction = InputType::SwipeLeft; break;
    case HVutils::SwipeDirectionType::right: direction = InputType::SwipeRight; break;
    case HVutils::SwipeDirectionType::up: direction = InputType::SwipeUp; break;
    case HVutils::SwipeDirectionType::down:
    // A swipe without a clear direction counts as a downward one, which the melee and attack steps
    // ignore.
    case HVutils::SwipeDirectionType::none: break;
  }
  MeleeStep(direction);
  // A repeated slash direction stops here, so that swipe is not judged as a parry either.
  if (!AttackStep(direction)) return;
  ParryStep(direction);
}

namespace {
bool Horizontal(InputType t) { return t == InputType::SwipeLeft || t == InputType::SwipeRight; }
}  // namespace

// A correct swipe does not end melee mode itself; Co_ResetAfterMelee does so a second later.
// Another correct swipe within that second lunges again, which is why lunges_ counts them.
void Sword::MeleeStep(InputType direction) {
  if (!meleeMode || !Horizontal(direction)) return;
  latestMeleeInputType = direction;
  if (direction != requiredMeleeInputType) return;  // a wrong direction leaves melee mode on
  if (direction == InputType::SwipeLeft)
    MeleeLeft();
  else
    MeleeRight();
}

// True means the swipe goes on to ParryStep, whether or not it slashed. Counting comes before the
// gap test, so swipes that come too early still speed up the animation through AttackModeTiming.
bool Sword::AttackStep(InputType direction) {
  if (!attackMode || direction == InputType::SwipeDown) return true;
  ++swipesInThePastSecond;
  latestAttackInputType = direction;
  // With a gap of 0.5 s, a swipe 0.3 s after the last slash is only counted. Such swipes do not
  // restart the timer, so fast swiping never pushes the next slash further away.
  if (timeSinceLastSwipe < fakeExitTime) return true;  // only counted
  // Never the same slash twice in a row: the repeat ends the handling, the parry step included.
  if (latestAttackInputType == cachedAttackInputType) return false;
  switch (latestAttackInputType) {
    case InputType::SwipeUp: SelectSwordAnimState(PlayerSwordAnimState::slashStraight); break;
    case InputType::SwipeLeft: SelectSwordAnimState(PlayerSwordAnimState::slashLeftToRight); break;
    // Only SwipeRight gets here, since SwipeDown returned at the top.
    default: SelectSwordAnimState(PlayerSwordAnimState::slashRightToLeft); break;
  }
  cachedAttackInputType = latestAttackInputType;
  world().trace().Emit("slash", {{"direction", InputTypeName(latestAttackInputType)}});
  SoundHub::Play(SoundId::Swing, gameObject());
  if (GameManager* gm = GameManager::instance; gm && gm->PlayerAttackedBossAction.HasHandlers())
    gm->PlayerAttackedBossAction.Invoke();
  LogInputs("INITIATING ", latestAttackInputType);
  timeSinceLastSwipe = 0;
  return true;
}

// Works only in an open window in which no hit has been taken. A wrong swipe leaves the window
// open, so the player may correct it until the hit is registered.
void Sword::ParryStep(InputType direction) {
  if (!trackGestures || hasTakenDamage) return;
  // A vertical swipe is not recorded; it is judged by the last horizontal one, or by TapTap when
  // there has been none since the last parry.
  if (Horizontal(direction)) latestParryInputType = direction;
  LogInputs("Latest: ", latestParryInputType, ", Required: ", InputTypeName(requiredInputType));
  if (requiredInputType != latestParryInputType) {
    TraceParry("wrong", latestParryInputType);
    return;
  }
  TraceParry("parried", latestParryInputType);
  GameManager* gm = GameManager::instance;
  if (gm && gm->PlayerParriedAction.HasHandlers()) gm->PlayerParriedAction.Invoke();
  // Closes the window before the pose passes to the animator, so a second swipe cannot count as
  // another parry of the same swing.
  trackGestures = false;
  CanMove = false;
  if (Animator* a = m_animator.get()) a->SetEnabled(true);
  LogInputs("Swipe Type is ", latestParryInputType);
  if (latestParryInputType == InputType::SwipeRight) {
    Debug::Log("IN SWIPERIGHT");
    SelectSwordAnimState(PlayerSwordAnimState::parryRight);
  } else {
    Debug::Log("IN SWIPELEFT");
    SelectSwordAnimState(PlayerSwordAnimState::parryLeft);
  }
  // Forgets this swipe, so the next parry needs a horizontal swipe of its own.
  latestParryInputType = InputType::TapTap;
  ++parryCount;
  if (parryCount == parriesBeforeAttackMode) {
    // Attack mode must be on before its callback is raised and before parryCount returns to 0:
    // Co_PlayerTakesDamage may still be waiting for this swing, and attackMode is then what keeps
    // it from charging a hit.
    ActivateAttackMode();
    if (gm && gm->PlayerAttackBeganAction.HasHandlers()) gm->PlayerAttackBeganAction.Invoke();
    parryCount = 0;
    StartRoutine(Co_ReactivateSword());
  } else {
    // CanMove stays false after an ordinary parry; the finger gets the blade back when
    // Co_ReactivateSword runs at the end of the cycle.
    Invoke(&Sword::SwitchToIdle, 1.5f, "SwitchToIdle");
  }
}

void Sword::TraceParry(const char* event, InputType swipe) {
  if (!world().trace().enabled()) return;  // the fields are built only for a trace that is written
  world().trace().Emit("parry", {{"event", event},
                                 {"demanded", InputTypeName(requiredInputType)},
                                 {"swipe", InputTypeName(swipe)}});
}

// Idle again, but still animation-driven: the blade is the finger's only when attack mode ends.
void Sword::SwitchToIdle() { SelectSwordAnimState(PlayerSwordAnimState::idle); }

void Sword::SelectSwordAnimState(PlayerSwordAnimState state) {
  if (auto* anim = GetComponent<PlayerSwordAnimationComponent>()) anim->SelectAnimState(state);
}

void Sword::EnableGestureTracking(InputType type) { StartRoutine(Co_ActuallyEnableGestureTracking(type)); }

// With TimeToParry at 0.5, a swing announced at 0 s opens its window at 1 s, an unanswered one
// registers the hit at 1.5 s, and the hit point goes at 2.5 s. The hit flag is cleared on opening,
// so an earlier miss does not block this window.
Routine Sword::Co_ActuallyEnableGestureTracking(InputType type) {
  co_await WaitForSeconds(1);
  hasTakenDamage = false;
  LogInputs("ENABLED GESTURE TRACKING FOR INPUT TYPE ", type);
  trackGestures = true;
  requiredInputType = type;
  if (world().trace().enabled())
    world().trace().Emit("parry", {{"event", "window"}, {"demanded", InputTypeName(type)}});
  StartRoutine(Co_PlayerTakesDamage());
}

// The test is on parryCount, not on this swing: once any swing of the cycle was parried, a
// window that closes costs nothing and simply stays open.
Routine Sword::Co_PlayerTakesDamage() {
  co_await WaitForSeconds(GameManager::instance ? GameManager::instance->TimeToParry : 0.0f);
  if (attackMode || parryCount != 0) co_return;
  if (world().trace().enabled())
    world().trace().Emit("parry", {{"event", "missed"}, {"demanded", InputTypeName(requiredInputType)}});
  if (GameManager* gm = GameManager::instance; gm && gm->PlayerHitBySwordAction.HasHandlers())
    gm->PlayerHitBySwordAction.Invoke();
  Invoke(&Sword::TakeDamage, 1.0f, "TakeDamage");
  // Set at once, although the hit point is lost a second later, so that no swipe in between can
  // still parry. trackGestures stays true, which is why ParryStep and ParryWindowOpen test both
  // flags.
  hasTakenDamage = true;
}

// Starts each attack mode from the same state: TapTap as the last slash lets the first one go in
// any direction but down, and the zeroed timer makes it wait out the gap.
void Sword::ActivateAttackMode() {
  if (hasTakenDamage) return;
  averageSwipesPerSecond = 0;
  swipesInThePastSecond = 0;
  secondsTimer = 0;
  cachedAttackInputType = InputType::TapTap;
  if (GameManager* gm = GameManager::instance) gm->IsPlayerAttacking = true;
  attackMode = true;
  timeSinceLastSwipe = 0;
  world().trace().Emit("attackmode", {{"event", "on"}});
}

Routine Sword::Co_ReactivateSword() {
  co_await WaitForSeconds(GameManager::instance ? GameManager::instance->AttackModeTime : 0.0f);
  CanMove = true;
  // The animator must be off once CanMove is true, or its clip and the follow step would both
  // write the pose.
  if (Animator* a = m_animator.get()) a->SetEnabled(false);
  DeactivateAttackMode();
}

// The speed returns to 1 because later parries and lunges use the same animator. Handlers of
// PlayerAttacksEndedAction run while attackMode is still true, but already find IsPlayerAttacking
// false.
void Sword::DeactivateAttackMode() {
  if (Animator* a = m_animator.get()) a->speed = 1;
  GameManager* gm = GameManager::instance;
  if (gm) gm->IsPlayerAttacking = false;
  if (gm && gm->PlayerAttacksEndedAction.HasHandlers()) gm->PlayerAttacksEndedAction.Invoke();
  hasTakenDamage = false;
  attackMode = false;
  // The next attack mode starts again from the long gap, whatever this one had shrunk it to.
  fakeExitTime = initialFakeExitTime;
  world().trace().Emit("attackmode", {{"event", "off"}});
}

// secondsTimer is never reset: after the first second the adjustment runs every frame, so each
// counted swipe lifts the speed by 0.1 in the next frame and the gap falls to its floor at once.
void Sword::AttackModeTiming() {
  const float dt = Time::deltaTime();
  timeSinceLastSwipe += dt;
  secondsTimer += dt;
  if (secondsTimer < 1) return;
  // With the defaults, 3 swipes in the first second give max(0 + 0.3, 1) = 1, so the speed is 1
  // and the gap falls from 1 to 0.5 s; the next frame would make it 0, and the floor holds it at
  // 0.3 s. The average only rises during an attack mode, and maxAnimatorSpeed caps what is used of
  // it.
  averageSwipesPerSecond = std::max(averageSwipesPerSecond + static_cast<float>(swipesInThePastSecond) / 10.0f, 1.0f);
  const float speed = std::min(averageSwipesPerSecond, maxAnimatorSpeed);
  if (Animator* a = m_animator.get()) a->speed = speed;
  fakeExitTime = std::max(fakeExitTime - speed * fakeExitTimeReductionPower, minFakeExitTime);
  swipesInThePastSecond = 0;
}

// --- the melee finisher ---

void Sword::RegisterMeleeInputRequirement(InputType type) {
  requiredMeleeInputType = type;
  LogInputs("MELEE INPUT REQUIRED: ", type);
  meleeMode = true;
  if (world().trace().enabled()) world().trace().Emit("melee", {{"event", "demanded"}, {"direction", InputTypeName(type)}});
}

void Sword::MeleeLeft() { Lunge("IN MELEE LEFT", meleeLeftOffset, PlayerSwordAnimState::slashRightToLeft); }

void Sword::MeleeRight() { Lunge("IN MELEE RIGHT", meleeRightOffset, PlayerSwordAnimState::slashLeftToRight); }

void Sword::Lunge(const char* logLine, Vector3 lunge, PlayerSwordAnimState slash) {
  Debug::Log(logLine);
  CanMove = false;
  // Only the first of overlapping lunges saves the pose, and it must do so before the blade is
  // shifted; a second lunge would otherwise save a displaced one. With lunges at 0 s and 0.4 s,
  // the reset at 1 s leaves lunges_ at 1 and the one at 1.4 s restores the pose.
  if (lunges_++ == 0) {
    poseBeforeLunge_ = transform().localPosition();
    rotationBeforeLunge_ = transform().localRotation();
  }
  transform().SetPosition(transform().position() + lunge);
  currentMeleeOffset = lunge;
  if (Animator* a = m_animator.get()) a->SetEnabled(true);
  if (auto* pose = GetComponent<PlayerSwordAnimationComponent>()) pose->SelectAnimState(slash);
  if (world().trace().enabled())
    world().trace().Emit("melee", {{"event", "finished"}, {"direction", InputTypeName(latestMeleeInputType)}});
  SoundHub::Play(SoundId::Swing, gameObject());
  StartRoutine(Co_ResetAfterMelee());
  // Falls 0.25 s before the reset, so the runner's death is announced while the slash still owns
  // the blade.
  Invoke(&Sword::KillRunner, 0.75f, "KillRunner");
}

Routine Sword::Co_ResetAfterMelee() {
  co_await WaitForSeconds(1);
  CanMove = true;
  meleeMode = false;
  // Switched off before the pose is restored below, so the clip does not write over it.
  if (Animator* a = m_animator.get()) a->SetEnabled(false);
  latestMeleeInputType = InputType::TapTap;
  // The slash clip leaves the blade at its own end pose, so taking the lunge back off from
  // there would strand it to one side (the follow never moves it sideways): the last reset puts
  // it back where the first lunge found it, which is the lunge taken off when nothing else
  // moved it.
  if (--lunges_ == 0) {
    transform().SetLocalPosition(poseBeforeLunge_);
    transform().SetLocalRotation(rotationBeforeLunge_);
  }
}

void Sword::KillRunner() {
  if (GameManager* gm = GameManager::instance; gm && gm->PlayerKilledRunnerAction.HasHandlers())
    gm->PlayerKilledRunnerAction.Invoke();
}

// --- the throw ---

void Sword::TraceThrow(const char* event, const GameObject* enemy) {
  Trace& trace = world().trace();
  if (!trace.enabled()) return;
  Json fields{{"event", event}};
  // A null enemy only leaves the field out, as for the start, return and end events.
  if (enemy) fields["enemy"] = enemy->name();
  trace.Emit("throw", fields);
}

// Saves the local pose before turning the blade, because HardReturnToPlayer puts exactly that pose
// back. The enemies are listed before the first target is chosen, and with none found the throw
// goes straight to its return stage.
void Sword::ThrowSword() {
  GameManager* gm = GameManager::instance;
  if (gm) gm->InMeleeCombat = true;
  Transform& t = transform();
  t.SetLocalScale(Vector3(1.2f));
  if (PlayerManager* pm = PlayerManager::instance; pm && pm->SwordThrowBegan.HasHandlers()) pm->SwordThrowBegan.Invoke();
  CanMove = false;
  FindAllEnemies();
  TraceThrow("start", nullptr);
  localPositionBeforeThrow = t.localPosition();
  localEulersBeforeThrow = t.localEulerAngles();
  t.SetLocalEulerAngles({0, 0, 90});
  if (auto* spin = GetComponent<AutoRotate>()) spin->SetEnabled(true);
  TargetEnemyOrReturn();
}

void Sword::FindAllEnemies() {
  // Appends to what an earlier throw left behind, so an enemy may be listed twice; the removals
  // use std::erase, which drops every copy together.
  for (GameObject* enemy : world().FindGameObjectsWithTag("Enemy")) allEnemies.emplace_back(enemy);
  Debug::Log(std::to_string(allEnemies.size()) + " enemies to throw and hit");
}

void Sword::TargetEnemyOrReturn() {
  // An enemy that died another way while it waited on the list is no target: left there, a
  // destroyed first entry would send every later throw straight back.
  std::erase_if(allEnemies, [](const Ref<GameObject>& enemy) { return !enemy; });
  Debug::Log("Enemies remaining: " + std::to_string(allEnemies.size()));
  if (allEnemies.empty()) {
    Debug::Log("Returning to player, " + std::to_string(allEnemies.size()) + " enemies remaining");
    returningToPlayer = true;
    TraceThrow("return", nullptr);
  } else {
    returningToPlayer = false;
    // Targets are taken in list order, not by distance.
    currentThrowTarget = allEnemies.front();
    // The time limit applies to each target, not to the whole throw.
    throwTargetTime_ = 0;
    TraceThrow("target", currentThrowTarget.get());
  }
  // Set for the return as well, since ThrowFlight flies both ways.
  throwMode = true;
}

void Sword::ThrowFlight() {
  Transform& t = transform();
  // Each frame covers a share of what remains, so the blade slows as it nears: 3.5 per second at
  // 0.02 s is 7 percent. The clamp stops a long frame from overshooting; 0.5 s would give 1.75 and
  // is held to 1.
  const float step = mathf::Clamp01(throwSpeed * Time::deltaTime());
  GameObject* target = currentThrowTarget.get();
  if (!returningToPlayer && target) {
    // The flight never ends by distance, only by a contact; a target the blade never touches
    // is given up after throwTimeLimit, so the saber is never lost.
    throwTargetTime_ += Time::deltaTime();
    if (throwTargetTime_ <= throwTimeLimit) {
      // The outward flight uses world positions, read afresh each frame so that a walking enemy is
      // followed; the return below uses local ones, so it ends at the blade's place on a parent
      // that has moved on.
      t.SetPosition(Lerp(t.position(), target->transform().position(), step));
      return;
    }
    TraceThrow("timeout", target);
    // Removed from this list only; the next throw finds the enemy again if it still carries the
    // tag.
    std::erase(allEnemies, currentThrowTarget);
  }
  if (!returningToPlayer) {
    // The target is gone (or given up): fly back, leaving the rest of the list for a later throw.
    returningToPlayer = true;
    TraceThrow("return", nullptr);
  }
  t.SetLocalPosition(Lerp(t.localPosition(), localPositionBeforeThrow, step));
  // Moving by shares never quite arrives, hence the threshold. From 2 units away at 7 percent a
  // frame, about 51 frames bring the blade within 0.05, and the snap removes the rest.
  if (Distance(t.localPosition(), localPositionBeforeThrow) <= returnDistanceThreshold) HardReturnToPlayer();
}

// The spin stops before the saved rotation is restored, or it would turn the blade on from there.
// SwordThrowEnded comes last, so its handlers find the blade home and following again.
void Sword::HardReturnToPlayer() {
  if (GameManager* gm = GameManager::instance) gm->InMeleeCombat = false;
  Transform& t = transform();
  t.SetLocalScale(Vector3(0.8f));
  if (auto* spin = GetComponent<AutoRotate>()) spin->SetEnabled(false);
  throwMode = false;
  returningToPlayer = false;
  t.SetLocalPosition(localPositionBeforeThrow);
  t.SetLocalEulerAngles(localEulersBeforeThrow);
  CanMove = true;
  TraceThrow("end", nullptr);
  if (PlayerManager* pm = PlayerManager::instance; pm && pm->SwordThrowEnded.HasHandlers()) pm->SwordThrowEnded.Invoke();
}

// Accepts a contact only during a throw and only with an enemy still listed, so several contacts
// with one enemy kill it once. The way back counts too: hitting a listed enemy then kills it and
// sends the blade to the next one.
EnemyBehaviour* Sword::ThrowContact(GameObject* obj) {
  if (!throwMode || !obj) return nullptr;
  auto* enemy = obj->GetComponent<EnemyBehaviour>();
  if (!enemy || std::find(allEnemies.begin(), allEnemies.end(), obj) == allEnemies.end()) return nullptr;
  return enemy;
}

void Sword::OnCollisionBegin(const Collision& collision) {
  EnemyBehaviour* enemy = ThrowContact(collision.gameObject);
  if (!enemy) return;
  Debug::Log("Hit an enemy during throw via COLLISION");
  // Removed before the kill, so further contacts are ignored and TargetEnemyOrReturn cannot choose
  // the same enemy again.
  std::erase(allEnemies, collision.gameObject);
  // Set first so that the cause is in place when Kill runs.
  enemy->killCause = KillCause::Throw;
  enemy->Kill();
  TargetEnemyOrReturn();
}

void Sword::OnTriggerBegin(Collider& other) {
  GameObject* obj = &other.gameObject();
  EnemyBehaviour* enemy = ThrowContact(obj);
  if (!enemy) return;
  Debug::Log("Hit an enemy during throw via TRIGGER");
  GameObject* hit = ObjectPooler::instance ? ObjectPooler::instance->GetPooledObject(PoolId::SaberThrowHits) : nullptr;
  if (hit) {
    // Pooled effects are reused, so the timer component is added only the first time one is handed
    // out.
    if (!hit->GetComponent<AutoDisable>()) hit->AddComponent<AutoDisable>()->SetTimeToDisable(3);
    hit->transform().SetPosition(obj->transform().position());
    hit->transform().SetEulerAngles({-75, 0, 0});
    hit->SetActive(true);
  } else {
    // A missing effect, or a missing pool, costs only the visual; the kill below still happens.
    Debug::LogWarningOnce("pool-exhausted:4", "sword", "no free throw hit effect in pool 4; throw hits show none until one is free");
  }
  std::erase(allEnemies, obj);
  // Tested after the removal, so an empty list means this was the last one; the callback is raised
  // before that enemy's Kill.
  if (allEnemies.empty())
    if (PlayerManager* pm = PlayerManager::instance; pm && pm->LastEnemyKilledInSwordThrowAction.HasHandlers())
      pm->LastEnemyKilledInSwordThrowAction.Invoke();
  enemy->killCause = KillCause::Throw;
  enemy->Kill();
  TargetEnemyOrReturn();
}
