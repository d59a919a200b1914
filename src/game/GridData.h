#pragma once
// A checkpoint's grid of enemies (an authored data asset, tiles.json "gridData").
#include "engine/core/DataContract.h"

struct GridData {
  int GridSize = 0;  // offset of the grid's first corner from the checkpoint, along x and z
  int Length = 1;    // rows, along x
  int Width = 1;     // columns, along z
  bool SpawnBoxEnemy = false;
  int BoxEnemySpawnIndex = 0;  // row-major cell index
  bool SpawnRunnerEnemy = false;
  int RunnerEnemySpawnIndex = 0;
  // One more special cell: a shooter armed with a glove gun ("GloveGunShooter").
  bool SpawnGloveGunEnemy = false;
  int GloveGunEnemySpawnIndex = 0;

  // A grid without a row or a column spawns nothing and its checkpoint could never complete,
  // so the data asks for at least one of each; the cap keeps a checkpoint's grid small.
  static constexpr int kMaxSide = 16;

  static void Describe(engine::Contract<GridData>& c) {
    const double cells = kMaxSide * kMaxSide - 1;
    c.Field("GridSize", &GridData::GridSize, {-30, 30}, "units", "the grid's first corner, ahead of the checkpoint along x and z")
        .Field("Length", &GridData::Length, {1, kMaxSide}, "", "rows, stepping -2 along x")
        .Field("Width", &GridData::Width, {1, kMaxSide}, "", "columns, stepping -2 along z")
        .Field("SpawnBoxEnemy", &GridData::SpawnBoxEnemy, "", "one cell holds a shooter on a box")
        .Field("BoxEnemySpawnIndex", &GridData::BoxEnemySpawnIndex, {0, cells}, "", "that cell, row by row from 0")
        .Field("SpawnRunnerEnemy", &GridData::SpawnRunnerEnemy, "", "one cell holds a runner")
        .Field("RunnerEnemySpawnIndex", &GridData::RunnerEnemySpawnIndex, {0, cells}, "",
               "that cell (the box wins a cell both name)")
        .Field("SpawnGloveGunEnemy", &GridData::SpawnGloveGunEnemy, "", "one cell holds a shooter with a glove gun")
        .Field("GloveGunEnemySpawnIndex", &GridData::GloveGunEnemySpawnIndex, {0, cells}, "",
               "that cell (the box and the runner win a cell they name too)");
  }
};
