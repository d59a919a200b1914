#pragma once
#include <vector>

#include "src/presentation/ObjectPooler.h"

// Pools of particle effects; unlike the object pooler, copies stay at the scene root.
class ParticlePooler : public engine::Component {
 public:
  static ParticlePooler* instance;

  std::vector<PoolObject> ParticleTemplateList;

  engine::GameObject* GetParticle(int index);
  // Searches the explosion pool (2) whatever index says.
  engine::GameObject* GetParticleExplosion(int index);

  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::GameObject* TakeFrom(int index);
};
