#pragma once
// Pre-filled pools of projectiles and effects: nothing is created or destroyed during play.
// A copy is free while inactive; it goes back to its pool simply by being deactivated.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// One pool: copies of a template registered under a resource path.
struct PoolObject {
  std::string m_templateObject;
  std::vector<engine::Ref<engine::GameObject>> m_PoolList;
  int Count = 0;
};

class ObjectPooler : public engine::Component {
 public:
  static ObjectPooler* instance;

  // Pool indices the game draws from.
  static constexpr int kBulletPool = 0;
  static constexpr int kGloveProjectilePool = 1;
  static constexpr int kDeflectionSparkPool = 3;
  static constexpr int kThrowHitEffectPool = 4;

  std::vector<PoolObject> PoolObjectList;

  // The first inactive copy of pool index, or null when the index names no pool or every
  // copy is in use (pools never grow).
  engine::GameObject* GetPooledObject(int index);

  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;
};

// Fills every pool of the list in order; copies become children of parent when given.
void FillPools(engine::World& world, std::vector<PoolObject>& pools, engine::Transform* parent);
// The first inactive copy in a pool, or null.
engine::GameObject* FirstFreeCopy(const PoolObject& pool);
