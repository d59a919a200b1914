/*
 * Fills a grid with enemies, choosing a template for each cell, and counts their deaths.
 * SpawnEnemies ties each enemy's death to CountDeath, which raises CheckPointCompleteAction when
 * the deaths equal the spawned total. That comparison relies on the whole grid being spawned
 * before its enemies die.
 */
#include "src/game/CheckPoint.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/game/GameManager.h"

using namespace engine;

namespace {
constexpr std::string_view kBoxEnemyPath = "ShooterOnBox";
constexpr std::string_view kRunnerPath = "Runner";
constexpr std::string_view kGloveGunEnemyPath = "GloveGunShooter";
// The walking enemies, in the cells their codes name.
constexpr std::string_view kWalkingEnemyPath = "Enemy";
constexpr std::string_view kBossWalkingEnemyPath = "BossEnemy";
}  // namespace

void CheckPoint::SpawnEnemies() {
  const Vector3 p = transform().position();
  const float g = static_cast<float>(gridData.GridSize) * 0.5f * 2.0f;
  // The first cell lies g beyond the checkpoint on x and z, and the others step back by 2 units.
  // With GridSize 3, g is 3 and three rows stand at +3, +1 and -1.
  const float x0 = p.x + g, z0 = p.z + g;
  if (gridData.Length < 1) return;
  for (int r = 0; r < gridData.Length; ++r) {
    for (int c = 0; c < gridData.Width; ++c) {
      // Cells are numbered row by row: with Width 3, row 1 and column 2 give 5.
      const int k = r * gridData.Width + c;
      const float x = x0 - 2.0f * r, z = z0 - 2.0f * c;
      std::string_view path;
      Vector3 at{x, 0, z};
      // The three indexed spawns come before the cell codes and win over them, and an index counts
      // only while its flag is set. If two indexes name the same cell, the earlier branch takes
      // it.
      if (k == gridData.BoxEnemySpawnIndex && gridData.SpawnBoxEnemy) {
        path = kBoxEnemyPath;
        at += Vector3(10, 15, 0);
      } else if (k == gridData.RunnerEnemySpawnIndex && gridData.SpawnRunnerEnemy) {
        path = kRunnerPath;
      } else if (k == gridData.GloveGunEnemySpawnIndex && gridData.SpawnGloveGunEnemy) {
        path = kGloveGunEnemyPath;
      } else if (gridData.CellCode(k) == GridCellCode::Enemy) {
        path = kWalkingEnemyPath;
      } else if (gridData.CellCode(k) == GridCellCode::BossEnemy) {
        path = kBossWalkingEnemyPath;
      } else {
        // Any cell not claimed above gets the checkpoint's default enemy, so no cell is left empty
        // on purpose.
        path = type == EnemyType::boss ? ResourcesPath::BossEnemyPath : ResourcesPath::EnemyPath;
      }
      // A missing template ends this checkpoint's spawning with one line; what was made stays
      // counted and the game goes on.
      if (!world().resources().HasTemplate(path)) {
        Debug::LogError("spawn", "checkpoint cannot spawn \"" + std::string(path) + "\": no such template");
        return;
      }
      GameObject* enemy = world().Instantiate(path, at, quat::identity);
      if (!enemy) return;
      // The saber boss is an enemy component too, so one look-up finds either.
      if (auto* e = enemy->GetComponent<EnemyBehaviour>()) e->InitDeathEvent(this);
      ++totalEnemies;
    }
  }
}

void CheckPoint::CountDeath() {
  ++killedEnemies;
  // Equality holds at the last death only: with 3 enemies, at the third. After a lost level deaths
  // are still counted but not announced.
  if (killedEnemies == totalEnemies && type != EnemyType::none && !GameManager::CurrentLevelFailed()) {
    if (world().trace().enabled())
      world().trace().Emit("checkpoint", Json{{"index", traceIndex}, {"event", "complete"}});
    if (CheckPointCompleteAction.HasHandlers()) CheckPointCompleteAction.Invoke();
  }
}
