/*
 * Creates copies of templates up front and hands them out by scanning for an inactive one. No list
 * of free copies is kept: the active state is the only record, so activating a copy is what claims
 * it.
 */
#include "src/presentation/ObjectPooler.h"

#include "engine/core/World.h"

using namespace engine;

ObjectPooler* ObjectPooler::instance = nullptr;

void FillPools(World& world, std::vector<PoolObject>& pools, Transform* parent) {
  for (PoolObject& pool : pools) {
    for (int i = 0; i < pool.Count; ++i) {
      GameObject* copy = world.Instantiate(pool.m_templateObject, vec3::zero, quat::identity);
      // Leaves only this pool short; later pools are still filled and keep their indices.
      if (!copy) break;  // missing template: logged once by the engine
      if (parent) copy->transform().SetParent(parent, true);
      pool.m_PoolList.emplace_back(copy);
      copy->SetActive(false);
    }
  }
}

GameObject* FirstFreeCopy(const PoolObject& pool) {
  // Entries whose object is gone are skipped. The caller must activate the copy it gets before
  // asking again, or the same one is returned twice.
  for (const auto& ref : pool.m_PoolList)
    if (GameObject* go = ref.get(); go && !go->activeInHierarchy()) return go;
  return nullptr;
}

// Compares template paths only, so it can run before the pools are filled.
std::string PoolMismatch(const std::vector<PoolObject>& pools, int index, std::string_view templatePath) {
  const std::string expected = "pool " + std::to_string(index) + " must hold \"" + std::string(templatePath) + "\"";
  if (index < 0 || index >= static_cast<int>(pools.size())) return expected + ", but there is no such pool";
  const std::string& held = pools[static_cast<size_t>(index)].m_templateObject;
  if (held == templatePath) return {};
  return expected + ", not \"" + held + "\"";
}

void ObjectPooler::OnCreate() {
  if (!instance) instance = this;
}

void ObjectPooler::OnDestroy() {
  // A second pooler never took the instance, so its destruction must not clear the first one's
  // registration.
  if (instance == this) instance = nullptr;
}

void ObjectPooler::Start() { FillPools(world(), PoolObjectList, &transform()); }

GameObject* ObjectPooler::GetPooledObject(int index) {
  if (index < 0 || index >= static_cast<int>(PoolObjectList.size())) return nullptr;
  return FirstFreeCopy(PoolObjectList[static_cast<size_t>(index)]);
}
