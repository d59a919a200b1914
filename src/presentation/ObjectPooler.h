#pragma once
// Pre-filled pools of projectiles and effects: nothing is created or destroyed during play.
// A copy is free while inactive; it goes back to its pool simply by being deactivated.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The pools the game draws from, by their index in ObjectPooler::PoolObjectList. The scene
// checks at build that each id's pool holds the template expected of it (content/templates).
enum class PoolId : int {
  RifleBullets = 0,
  GloveProjectiles = 1,
  Explosions = 2,  // drawn by nobody
  DeflectionSparks = 3,
  SaberThrowHits = 4,
};
inline constexpr int kPoolIdCount = 5;

// One pool: copies of a template registered under a resource path.
struct PoolObject {
  std::string m_templateObject;
  std::vector<engine::Ref<engine::GameObject>> m_PoolList;
  int Count = 0;
};

class ObjectPooler : public engine::Component {
 public:
  static ObjectPooler* instance;

  std::vector<PoolObject> PoolObjectList;

  // The first inactive copy of pool index, or null when the index names no pool or every
  // copy is in use (pools never grow).
  engine::GameObject* GetPooledObject(int index);
  // What the game calls: the pool by its id.
  engine::GameObject* GetPooledObject(PoolId id) { return GetPooledObject(static_cast<int>(id)); }

  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;
};

// Fills every pool of the list in order; copies become children of parent when given.
void FillPools(engine::World& world, std::vector<PoolObject>& pools, engine::Transform* parent);
// The first inactive copy in a pool, or null.
engine::GameObject* FirstFreeCopy(const PoolObject& pool);
// Empty when pools[index] holds copies of templatePath; otherwise one line saying what it holds.
std::string PoolMismatch(const std::vector<PoolObject>& pools, int index, std::string_view templatePath);
