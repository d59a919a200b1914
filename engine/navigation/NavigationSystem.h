#pragma once
// NavigationSystem: the world's navigation mesh (tiled, so obstacles can carve it), its path
// queries and the crowd that moves the agents. One per world: world.System<NavigationSystem>().
// After routines each frame it applies obstacle changes, steps the crowd by the frame's game
// time and writes the agents' poses back to their transforms.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/navigation/NavMeshBuilder.h"  // NavMeshBuildSettings
#include "engine/navigation/NavMeshGeometry.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

class NavigationSystem : public WorldSystem {
 public:
  explicit NavigationSystem(World& world);
  ~NavigationSystem() override;

  int order() const override { return system_order::kNavigation; }
  void OnAfterUpdate(float dt) override;
  void OnSceneUnload() override;

  // Gathers the static geometry and builds a new mesh (NavMeshBuilder), replacing the old one.
  // Agents stay and are re-placed at the nearest point of the new mesh; obstacles carve it
  // again. With no geometry, or geometry beyond NavMeshBuilder's limits, it logs one warning
  // and leaves no mesh. False when no mesh was made.
  bool Build(const NavMeshBuildSettings& settings);
  void Clear();
  bool hasNavMesh() const;
  const NavMeshBuildSettings& settings() const { return settings_; }

  // Collects the triangles of every static, active object through the providers.
  void GatherGeometry(NavMeshGeometry& out) const;
  // Extension point for other static geometry (colliders); the MeshFilter source is built in.
  // Returns a handle for RemoveSourceProvider.
  int AddSourceProvider(NavMeshSourceProvider provider);
  void RemoveSourceProvider(int handle);

  // Nearest point of the mesh within maxDistance (horizontally and vertically) of position;
  // false when there is none.
  bool SamplePosition(const Vector3& position, float maxDistance, Vector3* hit) const;

  // Raw access for benchmarks and tools; null when there is no mesh.
  dtCrowd* crowd() const;
  // Wall-clock seconds spent inside Detour's crowd update since the system was made (for
  // benchmarks that separate the engine's own work from the library's).
  double crowdSeconds() const { return crowdSeconds_; }
  dtNavMesh* navMesh() const;
  dtNavMeshQuery* query() const;
  int agentCount() const { return static_cast<int>(agents_.size()); }

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  struct Impl;

  void RegisterAgent(NavMeshAgent* agent);
  void UnregisterAgent(NavMeshAgent* agent);
  void RegisterObstacle(NavMeshObstacle* obstacle);
  void UnregisterObstacle(NavMeshObstacle* obstacle);

  // Puts the agent into the crowd at the nearest point to its transform; false when off mesh.
  bool PlaceAgent(NavMeshAgent& agent);
  void RemoveFromCrowd(NavMeshAgent& agent);
  void RequestDestination(NavMeshAgent& agent);
  void UpdateAgents(float dt);
  void UpdateObstacles();
  void RecreateCrowd(int capacity);

  World& world_;
  double crowdSeconds_ = 0;
  NavMeshBuildSettings settings_;
  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshAgent*> agents_;        // enabled agents, registration order
  std::vector<NavMeshObstacle*> obstacles_;  // enabled obstacles, registration order
  std::vector<std::pair<int, NavMeshSourceProvider>> providers_;
  int nextProviderHandle_ = 1;
  bool meshChanged_ = false;  // tiles rebuilt since agents last replanned
};

}  // namespace engine
