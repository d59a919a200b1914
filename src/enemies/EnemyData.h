#pragma once
// Tuning of one enemy kind (an authored data asset, read-only at run time; enemies.json).
#include <array>
#include <string_view>

#include "engine/core/DataContract.h"
#include "engine/math/Vector.h"

struct EnemyData {
  float moveSpeed = 3.5f;  // not read by enemy code: the templates give it to the walking kinds' agents
  engine::Vector3 targetOffset{0, 0, 0};
  float attackRange = 2;
  float detectionRange = 10;
  float attackWaitTime = 1;
  float rotationSpeed = 5;

  static void Describe(engine::Contract<EnemyData>& c) {
    c.Field("moveSpeed", &EnemyData::moveSpeed, {0, 100}, "units per second",
            "walking speed: the templates give it to the agents of the runner, the saber boss and the walkers")
        .Field("targetOffset", &EnemyData::targetOffset, {-50, 50}, "units", "added to the player's position to give the chase goal")
        .Field("attackRange", &EnemyData::attackRange, {0, 1000}, "units", "distance below which the enemy attacks")
        .Field("detectionRange", &EnemyData::detectionRange, {0, 1000}, "units",
               "distance below which an idle enemy notices the player")
        .Field("attackWaitTime", &EnemyData::attackWaitTime, {0, 60}, "s", "between two strikes while in range")
        .Field("rotationSpeed", &EnemyData::rotationSpeed, {0, 100}, "", "factor of the per-step turn toward the player");
  }
};

// The enemy templates enemies.json may tune, by resource path.
inline constexpr std::array<std::string_view, 7> kEnemyKinds{"Shooter", "ShooterOnBox", "Runner",   "SaberBoss",
                                                            "Enemy",   "BossEnemy",    "GloveGunShooter"};
