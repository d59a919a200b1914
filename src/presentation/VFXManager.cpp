#include "src/presentation/VFXManager.h"

#include "engine/core/World.h"
#include "src/presentation/ObjectPooler.h"

using namespace engine;

VFXManager* VFXManager::instance = nullptr;

void VFXManager::OnCreate() {
  if (!instance) instance = this;
}

void VFXManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void VFXManager::ShowParticle(ParticleType particleType, Vector3 pos) {
  if (!ObjectPooler::instance) return;
  GameObject* copy = ObjectPooler::instance->GetPooledObject(static_cast<int>(particleType));
  if (!copy) return;
  copy->SetActive(true);
  copy->transform().SetPosition(pos);
}
