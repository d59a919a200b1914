/*
 * Blackens a dead enemy's material and, in a separate component, fails the level when a projectile
 * enters a trigger.
 */
#include "src/enemies/DamageComponent.h"

#include "engine/physics/Collider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "src/enemies/HitReport.h"
#include "src/game/GameManager.h"

using namespace engine;

void DamageComponent::Start() {
  if (auto* renderer = GetComponent<SkinnedMeshRenderer>()) material = renderer->material();
}

// The material is fetched in Start, so a call before that changes nothing.
void DamageComponent::ShowDamage() {
  if (material) material->SetColor("_Color", Color(0, 0, 0, 1));
}

namespace Damage {

void DamageComponent::OnTriggerBegin(Collider& other) {
  GameObject& projectile = other.gameObject();
  if (!projectile.CompareTag("Punch")) return;
  // Reported before the fail action, and even when there is no GameManager.
  ReportHit(world(), name(), ProjectileKind(projectile));
  if (GameManager* gm = GameManager::instance) gm->InvokeFailAction();
}

}  // namespace Damage
