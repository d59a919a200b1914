/*
 * Decides what a projectile does to what it touches. A trigger contact can kill an enemy, and a
 * collision with an object tagged "Box" releases the tagged boxes and breaks the struck one. Both
 * paths end by deactivating the projectile, which makes it available to its pool again, so nothing
 * here destroys it.
 */
#include "src/traps/GloveProjectile.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/enemies/HitReport.h"
#include "src/enemies/Runner.h"
#include "src/enemies/Shooter.h"
#include "src/presentation/AutoDestroy.h"
#include "src/presentation/ObjectPooler.h"
#include "src/presentation/SoundHub.h"
#include "src/projectiles/Bullet.h"
#include "src/slicing/MeshCutting.h"
#include "src/ui/UIController.h"

using namespace engine;

void GloveProjectile::OnCreate() { bullet = GetComponent<Bullet>(); }

void GloveProjectile::ReleaseBoxes() {
  // The search covers the whole world, so one strike releases every tagged box it finds, not just
  // the one that was hit.
  for (GameObject* box : world().FindGameObjectsWithTag("Box")) {
    box->transform().SetParent(nullptr, true);
    box->AddComponent<AutoDestroy>()->waitTime = kBoxLifetime;
  }
}

void GloveProjectile::OnTriggerBegin(Collider& other) {
  GameObject& target = other.gameObject();
  auto* enemy = target.GetComponent<EnemyBehaviour>();
  // While CanDamage() is true the shot can still hurt the player, and it passes enemies without
  // effect.
  const Bullet* b = bullet.get();
  // Runners are finished by the saber, never by a deflected projectile.
  if (!enemy || target.GetComponent<Runner>() || !b || b->CanDamage()) return;
  // A shooter standing on a box brings the boxes down with it, even though no box was struck.
  if (auto* shooter = target.GetComponent<Shooter>(); shooter && shooter->isOnBox) ReleaseBoxes();
  ReportHit(world(), target.name(), ProjectileKind(gameObject()));
  enemy->killCause = KillCause::Deflection;
  enemy->Kill();
  UIController* ui = UIController::instance;
  if (ui && ui->DeflectionKillAction.HasHandlers()) ui->DeflectionKillAction.Invoke();
  gameObject().SetActive(false);
}

void GloveProjectile::OnCollisionBegin(const Collision& collision) {
  GameObject* box = collision.gameObject;
  if (!box || !box->CompareTag("Box")) return;
  // Release comes before the cut, so the struck box is still intact when it is looked up by tag
  // and given its lifetime.
  ReleaseBoxes();
  // Without a reported contact point the projectile's own position marks the strike.
  BreakBox(*box, collision.contacts.empty() ? transform().position() : collision.contacts[0].point);
  gameObject().SetActive(false);
  Debug::Log("GloveProjectile.OnCollisionEnter with " + box->name());
}

// The struck box is cut apart where it stands; its cut raises BoxCutAction, so the shooters on
// boxes fall. A box that cannot be cut raises it all the same. An explosion marks the strike.
void GloveProjectile::BreakBox(GameObject& box, const Vector3& at) {
  // With no pooler or no free explosion only the visual is lost; the sound and the cut still
  // follow.
  if (ObjectPooler* pooler = ObjectPooler::instance)
    if (GameObject* burst = pooler->GetPooledObject(PoolId::Explosions)) {
      burst->transform().SetPosition(at);
      burst->SetActive(true);
    }
  SoundHub::Play(SoundId::Explosion, at);
  if (auto* cutter = box.GetComponent<MeshCutting>())
    cutter->DestroyMesh();
  else
    MeshCutting::RaiseBoxCutAction(box);
}
