/*
 * Runs a melee enemy from its charge to its death. Tick moves it toward the player until it is
 * within range, then paces the swings by a timer; a swing is a chain of delayed calls, from
 * InitCombatMode through DealMeleeDamage to SwitchToIdle. Death goes through Kill, whether it
 * comes from the finisher event, from lost hit points or from KillCharacter, which drops a ragdoll
 * first. The fields isKilled and killCause tell Kill which kind of death it is finishing.
 */
#include "src/enemies/Runner.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/KillReport.h"
#include "src/game/GameManager.h"
#include "src/game/ICheckPointInterface.h"
#include "src/game/PlayerManager.h"
#include "src/presentation/SoundHub.h"
#include "src/slicing/MeshCutting.h"
#include "src/ui/UIController.h"

using namespace engine;

void Runner::Describe(Contract<Runner>& c) {
  c.Field("canShoot", &Runner::canShoot, "", "whether Shoot() may fire the runner's weapon");
  c.Field("minWaitTime", &Runner::minWaitTime, {0, 60}, "s", "least of the wait drawn at start (not read after)");
  c.Field("maxWaitTime", &Runner::maxWaitTime, {0, 60}, "s", "greatest of the wait drawn at start");
  c.Field("targetDistanceFromPlayer", &Runner::targetDistanceFromPlayer, {0.5, 50}, "units",
          "where the charge stops, from the player");
  c.Field("timeBetweenAttacks", &Runner::timeBetweenAttacks, {0.1, 60}, "s",
          "period of the swings after arrival, counted from arrival");
}

void Runner::OnEnable() {
  if (GameManager* gm = GameManager::instance) {
    gm->PlayerKilledRunnerAction.Add(this, &Runner::Kill);
    subscribed_ = true;
  }
}

void Runner::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (GameManager* gm = GameManager::instance) gm->PlayerKilledRunnerAction.Remove(this, &Runner::Kill);
}

void Runner::OnDestroy() { DisableShooting(); }

void Runner::Start() {
  if (Animator* a = GetComponentInChildren<Animator>(true)) a->speed = 0.4f;
  GameManager* gm = GameManager::instance;
  if (gm) Player = gm->PlayerCharacter;
  InitialiseEnemy();
  waitTime = Random::Range(minWaitTime, maxWaitTime);
  if (gm) {
    gm->InMeleeCombat = true;
    gm->SuscribeBehaviour(this);
  }
}

void Runner::InitDeathEvent(ICheckPointInterface* checkPoint) {
  Debug::Log("In Runner.InitDeathEvent");
  if (checkPoint) OnDie.Add(checkPoint, &ICheckPointInterface::CountDeath);
}

// The forward axis is turned away from the player (x and z kept from the current rotation);
// the template turns the figure about, so the face looks at the player.
void Runner::RotateTowardsTarget() {
  GameObject* player = Player.get();
  if (!player || rotate) return;
  Transform& t = transform();
  const Quaternion look = LookRotation(t.position() - player->transform().position(), vec3::up);
  const Quaternion current = t.rotation();
  const Quaternion target(look.w, current.x, look.y, current.z);
  // Called from PhysicsTick, so each step closes a fraction of the remaining turn and the turning
  // slows as it nears the target.
  t.SetRotation(Lerp(current, target, Time::deltaTime() * rotationSpeed));
}

void Runner::Tick() {
  if (!hasReachedPlayer) {
    MoveTowardsPlayer();
    // Returning here holds attackTimer still until arrival. With timeBetweenAttacks 4, the first
    // timed swing starts 4 s after arrival, following the one that arrival itself queues at 1 s.
    return;
  }
  attackTimer += Time::deltaTime();
  if (attackTimer >= timeBetweenAttacks) {
    attackTimer = 0;
    InitCombatMode();
  }
}

void Runner::MoveTowardsPlayer() {
  GameObject* player = Player.get();
  if (!player) {
    // Logged once per scene; the runner keeps waiting for a player without a new destination.
    if (world().LogOnceKey("runner:player-null")) Debug::Log("Player is null");
    return;
  }
  const Vector3 target = player->transform().position();
  NavMeshAgent* a = agent.get();
  if (a) {
    a->SetDestination(target);
    a->SetEnabled(true);
  }
  if (Distance(transform().position(), target) > targetDistanceFromPlayer) return;

  // Everything from here on runs once, since this flag stops Tick from calling the method again.
  hasReachedPlayer = true;
  if (a) a->SetEnabled(false);
  SelectAnimState(SaberBossAnimState::idle);
  Invoke(&Runner::InitCombatMode, 1.0f, "InitCombatMode");
  m_inputTypeCalled = OnRightSide() ? InputType::SwipeRight : InputType::SwipeLeft;
  if (GameManager* gm = GameManager::instance; gm && gm->RunnerAttackingAction.HasHandlers())
    gm->RunnerAttackingAction.Invoke(m_inputTypeCalled);
}

// x = 0 divides the sides; exactly 0 counts as right, so it demands SwipeRight and swings
// slashLeftToRight.
bool Runner::OnRightSide() const { return transform().position().x >= 0; }

void Runner::InitCombatMode() {
  SelectAnimState(OnRightSide() ? SaberBossAnimState::slashLeftToRight : SaberBossAnimState::slashRightToLeft);
  // The damage is a delayed call, not tied to the animation's progress, so it lands unless Kill's
  // CancelInvoke removes it first.
  Invoke(&Runner::DealMeleeDamage, 1.5f, "DealMeleeDamage");
}

void Runner::DealMeleeDamage() {
  if (PlayerManager* pm = PlayerManager::instance; pm && pm->LifeLostAction.HasHandlers()) pm->LifeLostAction.Invoke();
  // A swing thus takes 1.5 + 1 = 2.5 s, which leaves 1.5 s of idle between timed swings at the
  // default period of 4 s.
  Invoke(&Runner::SwitchToIdle, 1.0f, "SwitchToIdle");
}

void Runner::SwitchToIdle() { SelectAnimState(SaberBossAnimState::idle); }

void Runner::Kill() {
  // The finisher, GetHit and KillCharacter can all lead here; a runner already dead is left alone.
  if (isEnemyDead) return;
  const Vector3 at = transform().position();
  if (!isKilled) {
    if (GameObject* cut = meshCuttingObject.get()) {
      // Detached first, as a child would be destroyed together with the runner below.
      cut->transform().SetParent(nullptr, true);
      cut->SetActive(true);
      if (auto* cutter = cut->GetComponent<MeshCutting>()) cutter->DestroyMesh();
    }
    SoundHub::Play(SoundId::Slice, at);
  }
  // A cause still at Other is reported as Slice. KillCharacter replaces Other with Force before it
  // calls, so a throw is not reported as a slice.
  ReportKill(gameObject(), "Runner", killCause == KillCause::Other ? KillCause::Slice : killCause);
  RunDeathSteps();
  if (GameManager* gm = GameManager::instance) gm->InMeleeCombat = false;
  // The object goes at the end of the frame; its swings must not land in between.
  CancelInvoke();
  Destroy(&gameObject());
}

void Runner::KillCharacter(float Force, Vector3 ForceDirection) {
  if (!isKilled) {
    // Set before Kill is called, so that Kill skips the slicing and its sound.
    isKilled = true;
    // A cause set earlier is kept; Force is only the fallback.
    if (killCause == KillCause::Other) killCause = KillCause::Force;
    // Turned about like the runner's figure, so the body falls facing the way the runner did.
    const Quaternion facing = transform().rotation() * AngleAxis(180, vec3::up);
    if (GameObject* ragdoll = world().Instantiate("Ragdoll", transform().position(), facing)) {
      // Each ragdoll part draws its own factor between 0 and Force, so the parts move at uneven
      // speeds along one direction.
      for (Rigidbody* body : ragdoll->GetComponentsInChildren<Rigidbody>())
        body->SetVelocity(ForceDirection * Random::Range(0.0f, Force));
      SoundHub::Play(SoundId::RagdollThump, transform().position());
    }
  }
  Kill();
}

void Runner::DisableNavmeshAgent() {
  enemy_steps::StopForTheHand(m_animatorController(), weapon.get(), agent.get());
  rotate = true;
}

void Runner::SelectAnimState(SaberBossAnimState state) {
  if (IAnimatorInterface* anim = m_animatorController()) anim->SelectAnimState(state);
}

void Runner::SetAnimatorSpeed(float speed) { enemy_steps::SetAnimatorSpeed(m_animatorController(), speed); }

// A second passes, the animator speed drops to 0.05, and only then is the event matching type
// raised; types other than the two sideways swipes raise none.
Routine Runner::Co_StartQuicktimeEvent(InputType type) {
  co_await WaitForSeconds(1);
  SetAnimatorSpeed(0.05f);
  GameManager* gm = GameManager::instance;
  if (!gm) co_return;
  if (type == InputType::SwipeRight && gm->SwipeRightQuicktimeAction.HasHandlers()) gm->SwipeRightQuicktimeAction.Invoke();
  if (type == InputType::SwipeLeft && gm->SwipeLeftQuicktimeAction.HasHandlers()) gm->SwipeLeftQuicktimeAction.Invoke();
}

void Runner::GetStunned() {
  attackSucceeded = false;
  Debug::Log("STUNNED!");
  SetAnimatorSpeed(0.4f);
}

void Runner::LoseHP() { GetHit(); }

void Runner::GetHit() {
  --hitPoints;
  if (UIController* ui = UIController::instance; ui && ui->EnemyHealthChangedAction.HasHandlers())
    ui->EnemyHealthChangedAction.Invoke(hitPoints);
  SelectAnimState(SaberBossAnimState::stun);
  if (hitPoints == 0) {
    Kill();
    return;
  }
  if (GameManager::instance && GameManager::instance->IsPlayerAttacking) Invoke(&Runner::SwitchToIdle, 1.0f, "SwitchToIdle");
}

void Runner::CompleteSwipeAndSwitchToIdle() {
  SetAnimatorSpeed(0.4f);
  Invoke(&Runner::TakeBreak, 2.0f, "TakeBreak");
}

void Runner::TakeBreak() {
  SetAnimatorSpeed(0.4f);
  // No new swing is queued with hit points at 0 or below, or while the player attacks; otherwise
  // one starts 2 s later, 4 s after CompleteSwipeAndSwitchToIdle.
  if (hitPoints <= 0 || (GameManager::instance && GameManager::instance->IsPlayerAttacking)) return;
  SelectAnimState(SaberBossAnimState::idle);
  Invoke(&Runner::InitCombatMode, 2.0f, "InitCombatMode");
}

void Runner::Shoot() {
  if (!canShoot) return;
  if (Weapon* w = weapon.get()) w->Attack();
  // Permission lasts for one call, even without a weapon; EnableShooting has to grant it again.
  canShoot = false;
}
