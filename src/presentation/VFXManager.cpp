#include "src/presentation/VFXManager.h"

#include "engine/core/World.h"
#include "src/presentation/ParticlePooler.h"

using namespace engine;

VFXManager* VFXManager::instance = nullptr;

void VFXManager::OnCreate() {
  if (!instance) instance = this;
}

void VFXManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void VFXManager::ShowParticle(ParticleType particleType, Vector3 pos) {
  // The particle pools, not the object pools: confetti from the bullets' pool would be a bullet.
  if (!ParticlePooler::instance) return;
  GameObject* copy = ParticlePooler::instance->GetParticle(static_cast<int>(particleType));
  if (!copy) return;
  copy->SetActive(true);
  copy->transform().SetPosition(pos);
}
