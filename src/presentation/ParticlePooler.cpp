/*
 * Serves particle copies through the object pooler's fill and search functions, with its own list
 * and instance. Both public getters go through TakeFrom, which checks the index.
 */
#include "src/presentation/ParticlePooler.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

ParticlePooler* ParticlePooler::instance = nullptr;

void ParticlePooler::OnCreate() {
  if (!instance) instance = this;
}

void ParticlePooler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ParticlePooler::Start() { FillPools(world(), ParticleTemplateList, nullptr); }

GameObject* ParticlePooler::TakeFrom(int index) {
  if (index < 0 || index >= static_cast<int>(ParticleTemplateList.size())) return nullptr;
  // Null when every copy is active, so callers must check. Nothing is reserved here; the copy
  // stays free until activated.
  GameObject* go = FirstFreeCopy(ParticleTemplateList[static_cast<size_t>(index)]);
  if (go) Debug::Log("<color=red> particle is</color>" + go->name());
  return go;
}

GameObject* ParticlePooler::GetParticle(int index) { return TakeFrom(index); }

GameObject* ParticlePooler::GetParticleExplosion(int) { return TakeFrom(kExplosionPool); }
