#pragma once
#include <vector>

#include "src/presentation/ObjectPooler.h"

// Pools of particle effects; unlike the object pooler, copies stay at the scene root.
class ParticlePooler : public engine::Component {
 public:
  static ParticlePooler* instance;

  // Indexed by ParticleType (confetti 0, sparkle 1); the explosions are pool 2.
  std::vector<PoolObject> ParticleTemplateList;
  static constexpr int kExplosionPool = 2;

  engine::GameObject* GetParticle(int index);
  // Searches the explosion pool whatever index says.
  engine::GameObject* GetParticleExplosion(int index);

  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::GameObject* TakeFrom(int index);
};
