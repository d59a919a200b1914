/*
 * Runs the boss's side of a sword duel as a chain of delayed calls and callbacks. Once the walk up
 * to the player ends, InitCombatMode starts a swing and its slow-down routine, and the duel then
 * waits for the game manager to report the outcome. A parry schedules the next swing or, at the
 * parry limit, leaves the boss open to attack; a struck player or the end of the attacks leads
 * through TakeBreak to a new swing. The steps share the parry count, hit points and demanded
 * swipe, and GetHit ends the chain in Kill.
 */
#include "src/enemies/SaberBoss.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/KillReport.h"
#include "src/game/GameManager.h"
#include "src/game/ICheckPointInterface.h"
#include "src/presentation/SoundHub.h"
#include "src/projectiles/Bullet.h"
#include "src/slicing/MeshCutting.h"
#include "src/ui/UIController.h"

using namespace engine;

void SaberBoss::Describe(Contract<SaberBoss>& c) {
  // Hit points and the parry limit are not fields here because Start takes both from the game
  // manager.
  c.Field("canShoot", &SaberBoss::canShoot, "", "whether Shoot() may use the weapon once")
      .Field("minWaitTime", &SaberBoss::minWaitTime, {0, 60}, "s", "lower bound of the drawn wait (not read by the duel)")
      .Field("maxWaitTime", &SaberBoss::maxWaitTime, {0, 60}, "s", "upper bound of the drawn wait (not read by the duel)")
      .Field("targetDistanceFromPlayer", &SaberBoss::targetDistanceFromPlayer, {0, 50}, "units",
             "where the boss stops before the player, less the margin of 2")
      .Field("quicktimeEventWindow", &SaberBoss::quicktimeEventWindow, {0, 60}, "s",
             "wait of the quick-time ending routine that nothing starts");
}

// --- start-up and subscriptions ---

void SaberBoss::OnEnable() {
  GameManager* gm = GameManager::instance;
  // The flag keeps a repeated enable from adding the handlers twice, which would count one parry
  // as two. Without a manager it stays false, so a later enable can still subscribe.
  if (!gm || subscribed_) return;
  gm->PlayerParriedAction.Add(this, &SaberBoss::GetStunned);
  gm->PlayerAttackedBossAction.Add(this, &SaberBoss::LoseHP);
  gm->PlayerAttacksEndedAction.Add(this, &SaberBoss::TakeBreak);
  gm->PlayerHitBySwordAction.Add(this, &SaberBoss::CompleteSwipeAndSwitchToIdle);
  subscribed_ = true;
}

void SaberBoss::OnDisable() {
  GameManager* gm = GameManager::instance;
  if (!gm || !subscribed_) return;
  gm->PlayerParriedAction.Remove(this, &SaberBoss::GetStunned);
  gm->PlayerAttackedBossAction.Remove(this, &SaberBoss::LoseHP);
  gm->PlayerAttacksEndedAction.Remove(this, &SaberBoss::TakeBreak);
  gm->PlayerHitBySwordAction.Remove(this, &SaberBoss::CompleteSwipeAndSwitchToIdle);
  subscribed_ = false;
}

void SaberBoss::Start() {
  // The search includes inactive children, so a figure that is still switched off gets the duel's
  // pace too.
  if (Animator* a = GetComponentInChildren<Animator>(true)) a->speed = kDuelAnimatorSpeed;
  if (GameObject* stars = stunParticleObject.get()) stars->SetActive(false);
  GameManager* gm = GameManager::instance;
  if (gm) Player = gm->PlayerCharacter;
  InitialiseEnemy();
  waitTime = Random::Range(minWaitTime, maxWaitTime);
  // Hit points are set before the spawn callback, so a handler that reads HitPoints() gets the
  // full value and not the initial 0.
  if (gm) hitPoints = gm->BossHitPoints();
  if (gm && gm->BossSpawnedAction.HasHandlers()) gm->BossSpawnedAction.Invoke();
  if (gm) parriesBeforeAttackMode = gm->ParriesBeforeAttackMode();
  if (gm) gm->SuscribeBehaviour(this);
  TraceState("approaching");
}

void SaberBoss::InitDeathEvent(ICheckPointInterface* checkPoint) {
  Debug::Log("In SaberBoss.InitDeathEvent");
  if (GameManager* gm = GameManager::instance) gm->InBossBattle = true;
  if (UIController* ui = UIController::instance; ui && ui->BossBattleBeganAction.HasHandlers())
    ui->BossBattleBeganAction.Invoke();
  // The checkpoint is bound to OnDie so that this boss's death counts towards it; a null
  // checkpoint just leaves the death uncounted.
  if (checkPoint) OnDie.Add(checkPoint, &ICheckPointInterface::CountDeath);
}

void SaberBoss::OnDestroy() {
  DisableShooting();
  // The swell is played through SoundHub and would not be stopped by cancelling the routine, so a
  // boss destroyed in mid-swing silences it here.
  StopSwell();
}

// --- facing and approach ---

// The rotation whose forward looks along (own - player), its x and z taken from the current one.
void SaberBoss::RotateTowardsTarget() {
  GameObject* player = Player.get();
  if (!player || rotate) return;
  Transform& t = transform();
  const Quaternion current = t.rotation();
  const Quaternion look = LookRotation(t.position() - player->transform().position(), vec3::up);
  const Quaternion target(look.w, current.x, look.y, current.z);
  // Each step covers a share of the turn that is left, so the boss eases in. With a step of 0.02 s
  // and a rotationSpeed of 5 the share is 0.1.
  t.SetRotation(Lerp(current, target, Time::deltaTime() * rotationSpeed));
}

void SaberBoss::Tick() {
  // Nothing here clears hasReachedPlayer again, so the approach happens once and the boss does not
  // follow a player who moves off later.
  if (!hasReachedPlayer) MoveTowardsPlayer();
}

void SaberBoss::MoveTowardsPlayer() {
  GameObject* player = Player.get();
  if (!player) {
    // Logged once; the boss keeps waiting for a player (no debugger break).
    if (!reportedMissingPlayer_) Debug::Log("Player is null");
    reportedMissingPlayer_ = true;
    return;
  }
  const Vector3 target = player->transform().position();
  NavMeshAgent* a = agent.get();
  if (a) {
    a->SetDestination(target);
    a->SetEnabled(true);
  }
  // With the default distance of 3 and the margin of 2 the boss arrives at 5 units or nearer: at
  // 5.5 the difference is 2.5 and it walks on, at 4.9 it is 1.9 and it stops.
  if (Distance(transform().position(), target) - targetDistanceFromPlayer > kArrivalMargin) return;
  hasReachedPlayer = true;
  if (a) a->SetEnabled(false);
  Select(SaberBossAnimState::idle);
  Invoke(&SaberBoss::InitCombatMode, 3.0f, "InitCombatMode");
  TraceState("waiting");
}

// --- the duel ---

void SaberBoss::InitCombatMode() {
  // The stars may still be showing from a dizzy spell, so every new swing begins by hiding them.
  if (GameObject* stars = stunParticleObject.get()) stars->SetActive(false);
  InputType demanded;
  // A right-to-left swing is met by a left swipe, a left-to-right one by a right swipe.
  if (Random::Range(0, 2) == 1) {
    Select(SaberBossAnimState::slashRightToLeft);
    demanded = InputType::SwipeLeft;
  } else {
    Select(SaberBossAnimState::slashLeftToRight);
    demanded = InputType::SwipeRight;
  }
  StartRoutine(Co_StartQuicktimeEvent(demanded));
  GameManager* gm = GameManager::instance;
  if (gm && gm->SaberBossAttackingAction.HasHandlers()) gm->SaberBossAttackingAction.Invoke(demanded);
  // Must be set before TraceState, which writes it as the demanded swipe. GetStunned also reads it
  // later to choose the matching parry response.
  demandedInputType = demanded;
  TraceState("swinging");
}

Routine SaberBoss::Co_StartQuicktimeEvent(InputType type) {
  co_await WaitForSeconds(1);
  // The first second runs at the duel's pace; from here the swing goes at 0.05 instead of 0.4, an
  // eighth of that speed, until one of the callbacks restores it.
  SetAnimatorSpeed(kSlowedSwingSpeed);
  // swell_ holds a single voice, so an earlier one is stopped before its handle is overwritten and
  // lost.
  StopSwell();
  swell_ = SoundHub::Play(SoundId::BossSwingSwell, gameObject());
  GameManager* gm = GameManager::instance;
  if (!gm) co_return;
  if (type == InputType::SwipeRight && gm->SwipeRightQuicktimeAction.HasHandlers()) gm->SwipeRightQuicktimeAction.Invoke();
  if (type == InputType::SwipeLeft && gm->SwipeLeftQuicktimeAction.HasHandlers()) gm->SwipeLeftQuicktimeAction.Invoke();
}

void SaberBoss::GetStunned() {
  attackSucceeded = false;
  ++parryCount;
  Debug::Log("STUNNED!");
  SetAnimatorSpeed(kDuelAnimatorSpeed);
  StopSwell();
  // The response waits 0.5 s and reads parryCount only then, after the code below may have reset
  // it to 0.
  if (demandedInputType == InputType::SwipeLeft) Invoke(&SaberBoss::PlayParryRightToLeft, 0.5f, "PlayParryRightToLeft");
  if (demandedInputType == InputType::SwipeRight) Invoke(&SaberBoss::PlayParryLeftToRight, 0.5f, "PlayParryLeftToRight");
  // With a limit of 3, parries 1 and 2 each schedule a swing 3 s later. The third resets the count
  // and schedules none, so the duel resumes only through TakeBreak.
  if (parryCount < parriesBeforeAttackMode)
    Invoke(&SaberBoss::InitCombatMode, 3.0f, "InitCombatMode");
  else
    parryCount = 0;  // the player attacks now; no swing is scheduled
  TraceState("stunned");
}

void SaberBoss::PlayParryLeftToRight() {
  Select(SaberBossAnimState::parryResponseLeftToRight);
  // A count of 0 here means the parry just made reached the limit. The boss then turns dizzy 0.85
  // s after that parry; otherwise it idles from 1.5 s after it until the next swing at 3 s.
  if (parryCount != 0)
    Invoke(&SaberBoss::SwitchToIdle, 1.0f, "SwitchToIdle");
  else
    Invoke(&SaberBoss::SwitchToDizzy, 0.35f, "SwitchToDizzy");
}

void SaberBoss::PlayParryRightToLeft() {
  Select(SaberBossAnimState::parryResponseRightToLeft);
  if (parryCount != 0)
    Invoke(&SaberBoss::SwitchToIdle, 1.0f, "SwitchToIdle");
  else
    Invoke(&SaberBoss::SwitchToDizzy, 0.35f, "SwitchToDizzy");
}

void SaberBoss::SwitchToIdle() {
  SetAnimatorSpeed(kDuelAnimatorSpeed);
  Select(SaberBossAnimState::idle);
  TraceState("waiting");
}

void SaberBoss::SwitchToDizzy() {
  SetAnimatorSpeed(kDuelAnimatorSpeed);
  Select(SaberBossAnimState::dizzy);
  if (GameObject* stars = stunParticleObject.get()) stars->SetActive(true);
  TraceState("dizzy");
}

void SaberBoss::LoseHP() { GetHit(); }

// A slash that lands after the death (a second one in the same frame) changes nothing, and the
// boss dies at 0 or below, once: a hit that skips 0 must not leave it immortal.
void SaberBoss::GetHit() {
  if (isEnemyDead) return;
  Select(SaberBossAnimState::stun);
  --hitPoints;
  // Raised after the decrement, so the health display receives the points that remain, including
  // the final 0.
  if (UIController* ui = UIController::instance; ui && ui->EnemyHealthChangedAction.HasHandlers())
    ui->EnemyHealthChangedAction.Invoke(hitPoints);
  TraceState("hit");
  if (hitPoints <= 0) {
    Kill();
    return;
  }
  // The stun pose gives way to dizzy only while the player's attack mode lasts; once it is over,
  // TakeBreak decides what follows.
  if (GameManager::instance && GameManager::instance->IsPlayerAttacking)
    Invoke(&SaberBoss::SwitchToDizzy, 0.8f, "SwitchToDizzy");
}

void SaberBoss::TakeBreak() {
  SetAnimatorSpeed(kDuelAnimatorSpeed);
  // No swing is scheduled for a beaten boss or during the player's attacks, but the animator speed
  // above is restored in either case.
  if (hitPoints <= 0 || (GameManager::instance && GameManager::instance->IsPlayerAttacking)) return;
  Select(SaberBossAnimState::idle);
  Invoke(&SaberBoss::InitCombatMode, 2.0f, "InitCombatMode");
  TraceState("waiting");
}

void SaberBoss::CompleteSwipeAndSwitchToIdle() {
  SetAnimatorSpeed(kDuelAnimatorSpeed);
  StopSwell();
  // TakeBreak adds its own 2 s, so the next swing comes about 4 s after the player was struck.
  Invoke(&SaberBoss::TakeBreak, 2.0f, "TakeBreak");
  TraceState("struck");
}

Routine SaberBoss::Co_EndQuicktimeEvent() {
  co_await WaitForSeconds(quicktimeEventWindow);
  if (attackSucceeded) SetAnimatorSpeed(kDuelAnimatorSpeed);
}

// A bullet that reaches the boss counts for the force meter as a deflection kill; the boss
// takes no harm from it.
void SaberBoss::OnTriggerBegin(Collider& other) {
  if (!other.gameObject().GetComponent<Bullet>()) return;
  if (UIController* ui = UIController::instance; ui && ui->DeflectionKillAction.HasHandlers())
    ui->DeflectionKillAction.Invoke();
}

void SaberBoss::Shoot() {
  if (!canShoot) return;
  if (Weapon* w = weapon.get()) w->Attack();
  // The permission is used up even when there is no weapon; EnableShooting has to grant the next
  // one.
  canShoot = false;
}

// --- death ---

void SaberBoss::Kill() {
  if (isEnemyDead) return;
  if (!isKilled) {
    if (GameObject* body = meshCuttingObject.get()) {
      // Detached first, because a double still parented to the boss would go with it when the
      // object is destroyed below.
      body->transform().SetParent(nullptr);  // keeps its world placement
      body->SetActive(true);
      if (auto* cutting = body->GetComponent<MeshCutting>()) cutting->DestroyMesh();
      SoundHub::Play(SoundId::Slice, transform().position());
    }
  }
  RunDeathSteps();
  StopSwell();
  TraceState("dead");
  // A killer that named its cause (the thrown saber, the force hand) is believed; else the
  // slashes that emptied its hit points sliced it.
  if (killCause == KillCause::Other && hitPoints <= 0) killCause = KillCause::Slice;
  ReportKill(gameObject(), "SaberBoss", killCause);
  Destroy(&gameObject());
}

void SaberBoss::KillCharacter(float force, Vector3 forceDirection) {
  if (!isKilled) {
    // Set before Kill() so that the slicing there is skipped, and so that a second throw does not
    // spawn another ragdoll.
    isKilled = true;
    if (killCause == KillCause::Other) killCause = KillCause::Force;
    if (GameObject* ragdoll = world().Instantiate("Ragdoll", transform().position(), quat::identity))
      for (Rigidbody* body : ragdoll->GetComponentsInChildren<Rigidbody>(true))
        body->SetVelocity(forceDirection * Random::Range(0.0f, force));
  }
  Kill();
}

void SaberBoss::DisableNavmeshAgent() {
  enemy_steps::StopForTheHand(m_animatorController(), weapon.get(), agent.get());
  // RotateTowardsTarget returns early while this is set, so the facing code does not fight the
  // hand's hold.
  rotate = true;
}

// --- helpers ---

void SaberBoss::Select(SaberBossAnimState state) {
  if (IAnimatorInterface* anim = m_animatorController()) anim->SelectAnimState(state);
}

void SaberBoss::SetAnimatorSpeed(float speed) { enemy_steps::SetAnimatorSpeed(m_animatorController(), speed); }

void SaberBoss::StopSwell() {
  if (swell_) SoundHub::Stop(swell_);
  // Clearing the handle makes repeated calls harmless, as when Kill and then OnDestroy both stop
  // the swell.
  swell_ = {};
}

void SaberBoss::TraceState(const char* state) {
  // Compares the text and not the pointer. SwitchToIdle followed by TakeBreak at unchanged hit
  // points therefore gives one waiting event.
  if (tracedState_ && std::string_view(tracedState_) == state && tracedHitPoints_ == hitPoints) return;
  // Kept even when tracing is off because State() reads it. Only the pointer is stored, so callers
  // must pass text that outlives the boss, such as a literal.
  tracedState_ = state;
  tracedHitPoints_ = hitPoints;
  if (!world().trace().enabled()) return;  // the fields are built only for a trace that is written
  Json fields{{"state", state}, {"hitPoints", hitPoints}};
  if (std::string_view(state) == "swinging") fields["demanded"] = InputTypeName(demandedInputType);
  world().trace().Emit("boss", fields);
}
