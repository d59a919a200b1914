#pragma once
// Plays a burst of interface particles over an image or a button; the burst object is
// destroyed particleDisableTime seconds (game time) later.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class UIParticleManager : public engine::Component {
 public:
  static UIParticleManager* instance;

  // Resource path of the burst template; it carries a UIParticleBurst.
  std::string unlockUIParticle;
  float particleDisableTime = 1.5f;  // seconds a burst lives

  // The authored values (tuning.json "UIParticleManager").
  static void Describe(engine::Contract<UIParticleManager>& c) {
    c.Field("particleDisableTime", &UIParticleManager::particleDisableTime, {0, 60}, "s", "how long a burst lives");
  }

  void SpawnUIParticleOnImage(engine::Image* image);
  void SpawnUIParticleOnButton(engine::Button* button);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  // The new burst under target, at its world position; null when the template is missing.
  engine::GameObject* SpawnOn(engine::Transform& target);
  engine::Routine Co_DestroyAfter(engine::Ref<engine::GameObject> burst);
};
