#include "src/enemies/Shooter.h"

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/enemies/KillFeedback.h"
#include "src/enemies/ShooterManager.h"
#include "src/game/GameManager.h"
#include "src/game/ICheckPointInterface.h"
#include "src/player/PlayerAnimationComponent.h"
#include "src/player/RagdollController.h"
#include "src/presentation/AutoDestroy.h"
#include "src/slicing/MeshCutting.h"
#include "src/ui/UIController.h"

using namespace engine;

namespace {

constexpr const char* kRagdollTemplate = "Ragdoll";

bool InMeleeCombat() { return GameManager::instance && GameManager::instance->InMeleeCombat; }

void Animate(IAnimatorInterface* animator, AnimState state) {
  if (animator) animator->SelectAnimState(state);
}

}  // namespace

void Shooter::Start() {
  InitialiseEnemy();
  waitTime = Random::Range(minWaitTime, maxWaitTime);
  if (isOnBox) {
    MeshCutting::BoxCutAction.Add(this, &Shooter::BoxKill);
    if (Rigidbody* body = rigidBody.get()) body->SetIsKinematic(true);
  }
  if (GameManager* gm = GameManager::instance) gm->SuscribeBehaviour(this);
  // Woken once and parked again, the built-in ragdoll's bodies and colliders are in the physics
  // world before the fight, so a death does not register them (and allocate) frames later.
  if (GameObject* ragdoll = ragdollObject.get(); ragdoll && !ragdoll->activeSelf()) {
    ragdoll->SetActive(true);
    ragdoll->SetActive(false);
  }
}

void Shooter::OnEnable() {
  if (ShooterManager* m = ShooterManager::instance) m->Subscribe(this);
}

void Shooter::OnDisable() {
  if (ShooterManager* m = ShooterManager::instance) m->Unsubscribe(this);
  if (isOnBox) MeshCutting::BoxCutAction.Remove(this, &Shooter::BoxKill);
}

void Shooter::OnDestroy() {
  if (ShooterManager* m = ShooterManager::instance) m->Unsubscribe(this);
  DisableShooting();
  // A shooter that has left its box stays subscribed while it lives (a later collapse reaches
  // it and is ignored once it is gone); the static callback outlives scenes, so it is dropped
  // here rather than kept for ever.
  MeshCutting::BoxCutAction.Remove(this, &Shooter::BoxKill);
}

void Shooter::InitDeathEvent(ICheckPointInterface* checkPoint) {
  if (checkPoint) OnDie.Add(checkPoint, &ICheckPointInterface::CountDeath);
}

// The forward axis points away from the player; only the turn about the vertical stays.
void Shooter::RotateTowardsTarget() {
  GameObject* player = Player.get();
  if (!player || rotate) return;
  const Quaternion look = LookRotation(transform().position() - player->transform().position(), vec3::up);
  const Quaternion target(look.w, 0, look.y, 0);
  transform().SetRotation(Lerp(transform().rotation(), target, Time::deltaTime() * rotationSpeed));
}

void Shooter::Tick() {
  const bool melee = InMeleeCombat();
  if (canShoot && !melee) Timer += Time::deltaTime();
  if (Timer > waitTime && canShoot && !melee) {
    Animate(m_animatorController(), AnimState::attack);
    Shoot();
    Timer = 0;
    waitTime = Random::Range(minWaitTime, maxWaitTime);
  }
  if (rotate) {
    const float x = static_cast<float>(Random::Range(0, 2));
    const float y = static_cast<float>(Random::Range(0, 2));
    const float z = static_cast<float>(Random::Range(0, 2));
    transform().Rotate(Vector3(x, y, z), Space::Self);
  }
}

void Shooter::Shoot() {
  if (!canShoot) return;
  if (Weapon* w = weapon.get()) w->Attack();
  canShoot = false;
  ShooterManager* m = ShooterManager::instance;
  if (m && m->ShotBulletAction.HasHandlers()) m->ShotBulletAction.Invoke(this);
}

void Shooter::DisableNavmeshAgent() {
  enemy_steps::StopForTheHand(m_animatorController(), weapon.get(), agent.get());
  rotate = true;
}

void Shooter::BoxKill() {
  if (Rigidbody* body = rigidBody.get()) {
    body->SetUseGravity(true);
    body->SetIsKinematic(false);
  }
  killedByBox = true;
  isOnBox = false;
  Invoke(&Shooter::Kill, 0.25f, "Kill");
}

void Shooter::KillCharacter(float force, Vector3 forceDirection) {
  if (!isKilled) {
    isKilled = true;
    if (killCause == KillCause::Other) killCause = KillCause::Force;
    // The thrown body; without the template the throw kills all the same.
    if (world().resources().HasTemplate(kRagdollTemplate)) {
      if (GameObject* ragdoll = world().Instantiate(kRagdollTemplate, transform().position(), transform().rotation())) {
        for (Rigidbody* body : ragdoll->GetComponentsInChildren<Rigidbody>(true))
          body->SetVelocity(forceDirection * Random::Range(0.0f, force));
      }
    }
  }
  Kill();
}

void Shooter::Kill() {
  if (isEnemyDead) return;
  if (!isKilled) {
    if (killedByBox) {
      UIController* ui = UIController::instance;
      if (ui && ui->DeflectionKillAction.HasHandlers()) ui->DeflectionKillAction.Invoke();
    }
    ReleaseRagdoll();
  }
  ReportKill(gameObject(), traceType, killedByBox ? KillCause::Fall : killCause);
  RunDeathSteps();
  FeelTheKill(transform().position());
  Destroy(&gameObject());
}

// The built-in ragdoll: detached where the shooter stands, it becomes physical (its ragdoll
// controller), plays its die clip and is pushed away from the player, or dropped by a box.
void Shooter::ReleaseRagdoll() {
  GameObject* ragdoll = ragdollObject.get();
  if (!ragdoll) return;
  ragdoll->AddComponent<AutoDestroy>()->waitTime = 4;
  ragdoll->transform().SetParent(nullptr, true);
  const std::vector<Rigidbody*> bodies = ragdoll->GetComponentsInChildren<Rigidbody>(true);
  const Vector3 player = Player ? Player->transform().position() : transform().position();
  const Vector3 own = transform().position();
  ragdoll->SetActive(true);
  if (auto* controller = ragdoll->GetComponentInChildren<RagdollController>()) controller->ToggleRagdoll(true);
  if (auto* animation = ragdoll->GetComponentInChildren<PlayerAnimationComponent>()) animation->SelectAnimState(AnimState::die);
  for (Rigidbody* body : bodies) {
    const float r = Random::Range(0.5f, 1.5f);
    body->SetVelocity(killedByBox ? vec3::down * r : (own - player) * r);
  }
}
