/*
 * Spawns a burst from one template, parents it to the image or button, plays it and starts a
 * routine that destroys it. Both public calls share SpawnOn and Co_DestroyAfter, and stop early on
 * a null target or a missing template. The first manager created holds the static instance until
 * it is destroyed.
 */
#include "src/presentation/UIParticleManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UIParticleBurst.h"

using namespace engine;

UIParticleManager* UIParticleManager::instance = nullptr;

void UIParticleManager::OnCreate() {
  if (!instance) instance = this;
}

void UIParticleManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

GameObject* UIParticleManager::SpawnOn(Transform& target) {
  GameObject* burst = world().Instantiate(unlockUIParticle);
  if (!burst) return nullptr;  // missing template: logged once by the engine
  burst->transform().SetParent(&target, false);
  // Placed after parenting, since the new parent changes where the burst's local position lands.
  burst->transform().SetPosition(target.position());
  return burst;
}

void UIParticleManager::SpawnUIParticleOnImage(Image* image) {
  if (!image) {
    Debug::Log("Image is null!");
    return;
  }
  GameObject* burst = SpawnOn(image->transform());
  if (!burst) return;
  if (auto* effect = burst->GetComponent<UIParticleBurst>()) {
    effect->Play();
    StartRoutine(Co_DestroyAfter(burst));
  }
}

void UIParticleManager::SpawnUIParticleOnButton(Button* button) {
  if (!button) {
    Debug::Log("Button is null!");
    return;
  }
  GameObject* burst = SpawnOn(button->transform());
  if (!burst) return;
  if (auto* effect = burst->GetComponent<UIParticleBurst>()) {
    Debug::Log(std::to_string(effect->particleSystemCount()));
    Debug::Log("Unlock particle found");
    effect->Play();
    StartRoutine(Co_DestroyAfter(burst));
  }
}

Routine UIParticleManager::Co_DestroyAfter(Ref<GameObject> burst) {
  co_await WaitForSeconds(particleDisableTime);
  // The burst may be gone after the wait, so the Ref is checked before Destroy.
  if (GameObject* go = burst.get()) world().Destroy(go);
}
