#pragma once
// A checkpoint's grid of enemies (an authored data asset, tiles.json "gridData").
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/DataContract.h"

// What a cell holds in place of the checkpoint's own kind: the two walking enemies.
enum class GridCellCode : int { ordinary = 0, Enemy = 1, BossEnemy = 2 };

template <>
struct engine::EnumNames<GridCellCode> {
  static constexpr std::array<std::string_view, 3> names{"ordinary", "Enemy", "BossEnemy"};
};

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
  // One code per cell, row-major like the indices; cells past the end of the list are
  // ordinary, codes past the grid's last cell are never read. The box, the runner and the
  // glove gun win a cell they name.
  std::vector<GridCellCode> CellCodes;

  // The code of cell k.
  GridCellCode CellCode(int k) const {
    return k >= 0 && k < static_cast<int>(CellCodes.size()) ? CellCodes[static_cast<size_t>(k)] : GridCellCode::ordinary;
  }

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
               "that cell (the box and the runner win a cell they name too)")
        .Field("CellCodes", &GridData::CellCodes, "",
               "row by row, what each cell holds: the checkpoint's own kind or a walking enemy");
  }
};
