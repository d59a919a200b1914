#pragma once
// The scene's managers: the game manager with the touch reader and the reporters beside it,
// the navigation surface, the pools, the spawner and the level loader. The scene lays them
// out in its creation order (docs/game-flow.md) and wires them to each other.
#include <vector>

#include "src/game/LevelData.h"

namespace engine {
class World;
}
class GameManager;
class LevelLoader;
class SpawnManager;
class WayPointMovementController;

namespace content {

class Tuning;

// "GameManager" (the game manager, the touch reader, the analytics and social reporters) and
// "NavMeshSurface", the surface the game manager rebuilds once the level is laid.
GameManager* BuildGameManager(engine::World& world, const Tuning& tuning);
// "Pools": the object pools by PoolId, the particle pools and the effect spawner; asserts
// that every pool holds its id's template.
void BuildPools(engine::World& world);
// "SpawnManager": spawns the checkpoints in turn.
SpawnManager* BuildSpawner(engine::World& world);
// "LevelLoader": lays the stored level before the first frame, then hands the checkpoints to
// the spawner and the mover.
LevelLoader* BuildLevelLoader(engine::World& world, const Tuning& tuning, std::vector<LevelData> levels,
                              SpawnManager* spawner, WayPointMovementController* mover);

}  // namespace content
