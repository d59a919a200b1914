#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

enum class ParticleType : int { confetti = 0, sparkle = 1 };

// The effect contract named by the enemies' dependency interface; nothing implements it.
class IVfxInterface {
 public:
  virtual ~IVfxInterface() = default;
  virtual void SpawnParticle(engine::Transform& pos) = 0;
  virtual void SpawnParticleEndPosition(engine::Transform& pos) = 0;
  virtual void SpawnParticle(engine::Vector3 position) = 0;
};

class VFXManager : public engine::Component {
 public:
  static VFXManager* instance;

  // Shows a free copy from the particle pooler's pool of that type (its index is the type's
  // value); an exhausted pool shows nothing.
  void ShowParticle(ParticleType particleType, engine::Vector3 pos);

  void OnCreate() override;
  void OnDestroy() override;
};
