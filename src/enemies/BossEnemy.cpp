/*
 * Aims and fires the boss's weapon and handles its death by a throw. Strike turns the gun just
 * before firing and LateTick keeps turning it while the attack state is current; both go through
 * AimGun.
 */
#include "src/enemies/BossEnemy.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/DamageCollider.h"

using namespace engine;

void BossEnemy::Strike() {
  AimGun();
  if (Weapon* w = weapon.get()) w->Attack();
}

void BossEnemy::LateTick() {
  if (!isEnemyDead && !isPaused && currentState == AttackState()) AimGun();
}

void BossEnemy::AimGun() {
  GameObject* g = gun.get();
  if (!g) return;
  // The flag is set even when no zone is found, so the search of the world runs at most once per
  // enemy.
  if (!m_aimSearched) {
    m_aimSearched = true;
    if (auto* zone = world().FindObjectOfType<DamageCollider>()) aimTarget = zone->GetComponent<Collider>();
  }
  if (!aimTarget) return;
  const Vector3 to = aimTarget->worldGeometry().worldCenter - g->transform().position();
  // A target within 0.001 units of the gun gives no usable direction, so the rotation is left as
  // it was.
  if (SqrMagnitude(to) > 1e-6f) g->transform().SetRotation(LookRotation(to));
}

void BossEnemy::RemoveBody() { Invoke(&BossEnemy::DestroyBody, kBodyLifetime, "DestroyBody"); }

void BossEnemy::DestroyBody() { Destroy(&gameObject()); }

void BossEnemy::KillCharacter(float Force, Vector3 ForceDirection) {
  if (killCause == KillCause::Other) killCause = KillCause::Force;
  if (Rigidbody* body = rigidBody.get()) body->SetVelocity(ForceDirection * Force);
  Kill();
}
