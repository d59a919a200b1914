#pragma once
// Tuning of one enemy kind (an authored data asset, read-only at run time).
#include "engine/core/Json.h"
#include "engine/math/Vector.h"

struct EnemyData {
  float moveSpeed = 3.5f;  // not read: agents walk at their own speed
  engine::Vector3 targetOffset{0, 0, 0};
  float attackRange = 2;
  float detectionRange = 10;
  float attackWaitTime = 1;
  float rotationSpeed = 5;

  // Reads the fields present in an object like {"attackRange": 2, "targetOffset": [0, 0, 1]};
  // absent or wrongly typed fields keep their values.
  static EnemyData FromJson(const engine::Json& j, EnemyData defaults);
  static EnemyData FromJson(const engine::Json& j) { return FromJson(j, EnemyData{}); }
};
