#pragma once
// A fighting tile's checkpoint: when its turn comes it spawns a grid of enemies, counts their
// deaths and announces the last one.
#include <string_view>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "src/game/GridData.h"
#include "src/game/ICheckPointInterface.h"

// Paths of the enemy templates.
struct ResourcesPath {
  static constexpr std::string_view EnemyPath = "Shooter";
  static constexpr std::string_view BossEnemyPath = "SaberBoss";
};

class CheckPoint : public engine::Component, public ICheckPointInterface {
 public:
  enum class EnemyType : int { normalEnemy = 0, boss = 1, none = 2 };

  engine::Action<> CheckPointCompleteAction;
  GridData gridData;

 private:
  int totalEnemies = 0;
  int killedEnemies = 0;

 public:
  EnemyType type = EnemyType::normalEnemy;

  void SpawnEnemies();
  void CountDeath() override;

  int TotalEnemies() const { return totalEnemies; }
  int KilledEnemies() const { return killedEnemies; }
  // Index of this checkpoint in laying order, for the trace (set by the spawner).
  int traceIndex = -1;
};

template <>
struct engine::EnumNames<CheckPoint::EnemyType> {
  static constexpr std::array<std::string_view, 3> names{"normalEnemy", "boss", "none"};
};
