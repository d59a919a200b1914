#pragma once
// A checkpoint's grid of enemies (an authored data asset).
#include "engine/core/Json.h"

struct GridData {
  int GridSize = 0;  // offset of the grid's first corner from the checkpoint, along x and z
  int Length = 0;    // rows, along x
  int Width = 0;     // columns, along z
  bool SpawnBoxEnemy = false;
  int BoxEnemySpawnIndex = 0;  // row-major cell index
  bool SpawnRunnerEnemy = false;
  int RunnerEnemySpawnIndex = 0;

  // Reads an object like {"GridSize": 4, "Length": 2, ...}; false with the field's name in
  // where when a present field has the wrong type.
  static bool FromJson(const engine::Json& j, GridData* out, std::string* where);
};
