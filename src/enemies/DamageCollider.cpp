/*
 * Turns a projectile's contact with the player's hit zone into a reported hit, a lost life, a
 * vibration and a sound, provided the bullet can do damage and the player is not invincible.
 */
#include "src/enemies/DamageCollider.h"

#include "engine/physics/Collider.h"
#include "src/enemies/HitReport.h"
#include "src/game/PlayerManager.h"
#include "src/player/VibratorClass.h"
#include "src/presentation/SoundHub.h"
#include "src/projectiles/Bullet.h"

using namespace engine;

void DamageCollider::OnTriggerBegin(Collider& other) {
  GameObject& projectile = other.gameObject();
  if (!projectile.CompareTag("Punch")) return;
  PlayerManager* pm = PlayerManager::instance;
  Bullet* bullet = projectile.GetComponent<Bullet>();
  if (bullet) bullet->TraceEvent("hitPlayer");
  if (!(pm && pm->PlayerInvincible()) && bullet && bullet->CanDamage()) {
    ReportHit(world(), "player", ProjectileKind(projectile));
    if (pm && pm->LifeLostAction.HasHandlers()) pm->LifeLostAction.Invoke();
    VibratorClass::Vibrate(100);
    SoundHub::Play(SoundId::PlayerHit);
  }
  // Outside the damage check, so bullets that did no harm are switched off too.
  projectile.SetActive(false);
}
