/*
 * Creates the objects that hold the scene's managers, adds their components in a fixed order and
 * sets their fields, mostly from the tuning tables. BuildGameManager, BuildSpawner and
 * BuildLevelLoader return the component the caller wires to others, while BuildPools returns
 * nothing because its pools are drawn by id. BuildLevelLoader takes the spawner and the mover as
 * arguments, so both are built before it.
 */
#include "content/templates/Managers.h"

#include <cassert>
#include <string>

#include "content/templates/Effects.h"
#include "content/templates/Tuning.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshSurface.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/AnalyticsSdkInit.h"
#include "src/analytics/SocialSdkInit.h"
#include "src/enemies/ShooterManager.h"
#include "src/game/GameManager.h"
#include "src/game/LevelLoader.h"
#include "src/game/SpawnManager.h"
#include "src/game/WayPointMovementController.h"
#include "src/input/InputSystem.h"
#include "src/input/UserInputTracker.h"
#include "src/presentation/ObjectPooler.h"
#include "src/presentation/ParticlePooler.h"
#include "src/presentation/SoundHub.h"
#include "src/presentation/VFXManager.h"
#include "src/projectiles/BulletSequenceManager.h"

using namespace engine;

namespace content {

GameManager* BuildGameManager(World& world, const Tuning& tuning) {
  GameObject* managers = world.CreateObject("GameManager");
  auto* gm = managers->AddComponent<GameManager>();
  tuning.Apply(kGameManagerTuning, *gm);
  managers->AddComponent<InputSystem>();
  tuning.Apply(kUserInputTrackerTuning, *managers->AddComponent<UserInputTracker>());
  managers->AddComponent<AnalyticsSdkInit>();
  managers->AddComponent<SocialSdkInit>();
  managers->AddComponent<AnalyticsManager>();
  managers->AddComponent<SoundHub>();
  managers->AddComponent<BulletSequenceManager>();
  managers->AddComponent<ShooterManager>();
  // The surface lives on an object of its own, and the game manager reaches it only through this
  // pointer.
  gm->m_navmeshSurface = world.CreateObject("NavMeshSurface")->AddComponent<NavMeshSurface>();
  return gm;
}

void BuildPools(World& world) {
  GameObject* pools = world.CreateObject("Pools");
  // In PoolId order: 0 rifle bullets, 1 glove projectiles, 2 explosions (drawn by nobody),
  // 3 deflection sparks, 4 saber-throw hits.
  auto* pooler = pools->AddComponent<ObjectPooler>();
  // The position in the list is the id. Add a new pool at the end: one put in at position 1 would
  // move GloveProjectile to 2 and DeflectionSpark to 4, and callers would draw the wrong object.
  pooler->PoolObjectList = {{"Bullet", {}, 48},
                            {"GloveProjectile", {}, 8},
                            {"Explosion", {}, 3},
                            {"DeflectionSpark", {}, 8},
                            {"ThrowHitEffect", {}, 6}};
  auto* particles = pools->AddComponent<ParticlePooler>();
  particles->ParticleTemplateList = {{"Confetti", {}, 2}, {"Sparkle", {}, 4}, {"Explosion", {}, 3}};
  pools->AddComponent<VFXManager>();
  // Every caller draws by id: a list out of step with the ids is a programming error.
  const std::string wrong = PoolTemplateMismatch(*pooler, *particles);
  // Logged before the assert because a build with NDEBUG drops the assert; there the log is the
  // only sign, and the scene goes on with the mismatched lists.
  if (!wrong.empty()) Debug::LogError("pools", wrong);
  assert(wrong.empty() && "pool lists out of step with the pool ids");
}

SpawnManager* BuildSpawner(World& world) { return world.CreateObject("SpawnManager")->AddComponent<SpawnManager>(); }

LevelLoader* BuildLevelLoader(World& world, const Tuning& tuning, std::vector<LevelData> levels,
                              SpawnManager* spawner, WayPointMovementController* mover) {
  auto* loader = world.CreateObject("LevelLoader")->AddComponent<LevelLoader>();
  // The list came in by value, so moving it here saves a second copy of the level data; levels
  // must not be read after this.
  loader->levelDataList = std::move(levels);
  tuning.Apply(kLevelLoaderTuning, *loader);
  loader->spawnerObject = spawner;
  loader->PlayerObject = mover;
  return loader;
}

}  // namespace content
