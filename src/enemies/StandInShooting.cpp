#include "src/enemies/StandInShooting.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "src/enemies/DamageCollider.h"
#include "src/enemies/StandInEnemy.h"

using namespace engine;

void StandInShooting::Start() { untilShot = Random::Range(0.5f, interval); }

void StandInShooting::Tick() {
  auto* enemy = GetComponent<StandInEnemy>();
  if (!enemy || enemy->Pause() || enemy->isEnemyDead) return;
  untilShot -= Time::deltaTime();
  if (untilShot > 0) return;
  // Starts a full interval afresh, dropping any overrun: -0.02 becomes 4, not 3.98. A missing
  // weapon waits out the interval too.
  untilShot = interval;
  Weapon* weapon = enemy->WeaponObject();
  if (!weapon) return;
  // Aim at the middle of the player's hit zone.
  if (GameObject* gun = rifle.get()) {
    if (auto* zone = world().FindObjectOfType<DamageCollider>()) {
      Collider* c = zone->GetComponent<Collider>();
      Vector3 target = c ? c->worldGeometry().worldCenter : zone->transform().position();
      Vector3 to = target - gun->transform().position();
      if (SqrMagnitude(to) > 1e-6f) gun->transform().SetRotation(LookRotation(to));
    }
  }
  weapon->Attack();
}
