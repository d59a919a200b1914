#pragma once
// The tile catalogue: the twelve tile kinds, their template paths and one tiny class per kind.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DataContract.h"

enum class TileType : int {
  spawnPoint = 0,
  defaultTile = 1,
  smallGrid = 2,
  largeGrid = 3,
  doubleGrid = 4,
  bossTile = 5,
  FanTile = 6,
  smallGrid2 = 7,
  smallGrid3 = 8,
  saberBossGrid = 9,
  boxEnemyGrid = 10,
  runnerEnemyGrid = 11,
};

// The kinds as the data names them (levels.json).
template <>
struct engine::EnumNames<TileType> {
  static constexpr std::array<std::string_view, 12> names{
      "spawnPoint", "defaultTile", "smallGrid",  "largeGrid",     "doubleGrid",   "bossTile",
      "FanTile",    "smallGrid2",  "smallGrid3", "saberBossGrid", "boxEnemyGrid", "runnerEnemyGrid",
  };
};

// Resource paths of the tile templates.
struct ResourcesTilePath {
  static constexpr const char* SpawnPointPath = "spawnPoint";
  static constexpr const char* DefaultTilePath = "DefaultTile";
  static constexpr const char* SmallGridPath = "SmallGrid";
  static constexpr const char* LargeGridPAth = "LargeGrid";
  static constexpr const char* DoubleGridPAth = "DoubleGrid";
  static constexpr const char* BossTilePath = "BossGrid";
  static constexpr const char* FanTile = "FanGrid";
  static constexpr const char* SmallGrid2Path = "SmallGrid2";
  static constexpr const char* SmallGrid3Path = "SmallGrid3";
  static constexpr const char* SaberBossPath = "SaberBossGrid";
  static constexpr const char* BoxEnemyPath = "BoxEnemyGrid";
  static constexpr const char* RunnerEnemyPath = "RunnerEnemyGrid";
};

class TileBaseClass {
 public:
  virtual ~TileBaseClass() = default;
  virtual TileType MyTile() const = 0;
  virtual void SetMyTile(TileType t) = 0;
  virtual std::string Path() const = 0;
  virtual void SetPath(std::string p) = 0;
};

// Each concrete kind keeps its own two fields, set by its constructor.
#define DEFLECT_TILE_CLASS(Name, Kind, PathConstant)                     \
  class Name : public TileBaseClass {                                    \
   public:                                                               \
    Name() : tileType(TileType::Kind), path(ResourcesTilePath::PathConstant) {} \
    TileType MyTile() const override { return tileType; }                \
    void SetMyTile(TileType t) override { tileType = t; }                \
    std::string Path() const override { return path; }                   \
    void SetPath(std::string p) override { path = std::move(p); }        \
                                                                         \
   private:                                                              \
    TileType tileType;                                                   \
    std::string path;                                                    \
  };

// The spawn tile sets only its path; its kind stays the enumeration's zero value.
class SpawnTile : public TileBaseClass {
 public:
  SpawnTile() : path(ResourcesTilePath::SpawnPointPath) {}
  TileType MyTile() const override { return tileType; }
  void SetMyTile(TileType t) override { tileType = t; }
  std::string Path() const override { return path; }
  void SetPath(std::string p) override { path = std::move(p); }

 private:
  TileType tileType{};
  std::string path;
};

DEFLECT_TILE_CLASS(DefaultTile, defaultTile, DefaultTilePath)
DEFLECT_TILE_CLASS(SmallGrid, smallGrid, SmallGridPath)
DEFLECT_TILE_CLASS(LargeGrid, largeGrid, LargeGridPAth)
DEFLECT_TILE_CLASS(DoubleGrid, doubleGrid, DoubleGridPAth)
DEFLECT_TILE_CLASS(BossTile, bossTile, BossTilePath)
DEFLECT_TILE_CLASS(FanTile, FanTile, FanTile)
DEFLECT_TILE_CLASS(SmallGrid2, smallGrid2, SmallGrid2Path)
DEFLECT_TILE_CLASS(SmallGrid3, smallGrid3, SmallGrid3Path)
DEFLECT_TILE_CLASS(SaberBossTile, saberBossGrid, SaberBossPath)
DEFLECT_TILE_CLASS(BoxEnemyTile, boxEnemyGrid, BoxEnemyPath)
DEFLECT_TILE_CLASS(RunnerEnemyTile, runnerEnemyGrid, RunnerEnemyPath)

#undef DEFLECT_TILE_CLASS

class TilFactory {
 public:
  using TileClass = std::function<std::unique_ptr<TileBaseClass>()>;

  // Builds the catalogue once, from the registry of every concrete tile class.
  static void InitializeFactory();
  // The template path of the kind, or "DefaultTile" when no class claims it.
  static std::string GetTilePath(TileType _type);
  static bool IsInitialized();
  static std::vector<TileType> GetTilesByType();

 private:
  static std::unique_ptr<std::map<TileType, TileClass>> tilesByType;
};
