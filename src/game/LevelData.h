#pragma once
// Authored level records and their reading from levels.json.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Ref.h"
#include "src/game/TileTypes.h"

// Limits of the authored levels. Within them a laid level stays inside the world the data may
// place things in, each coordinate within kWorldRange of the origin: the first tile at most
// kStartRange away, then at most kMaxTilesPerLevel steps of at most kTileStepRange.
struct LevelLimits {
  static constexpr double kWorldRange = 10000;   // units, per axis
  static constexpr double kStartRange = 1000;    // units per axis: spawnPosition, the player's start
  static constexpr double kTileStepRange = 50;   // units per axis: nextSpawnPointOffset
  static constexpr int kMaxTilesPerLevel = 150;  // a 4,500-unit road at the usual 30-unit step
  static constexpr int kMaxLevels = 1000;
};
static_assert(LevelLimits::kStartRange + LevelLimits::kMaxTilesPerLevel * LevelLimits::kTileStepRange <=
              LevelLimits::kWorldRange);

// One level: its tiles in laying order.
struct LevelData {
  std::vector<TileType> tileTypeList;
};

// The scene objects switched on only for one level.
struct LevelBasedObjects {
  std::vector<engine::Ref<engine::GameObject>> objects;
};

// Reads {"levels": [[tile, ...], ...]} where a tile is a TileType name or its integer.
// False with the place and the reason in error (e.g. "levels[2][0]: unknown tile \"foo\"");
// an empty list is an error, since the loader always needs a level 0, and so are another key,
// more than kMaxLevels levels and more than kMaxTilesPerLevel tiles in one.
bool ReadLevelList(const engine::Json& doc, std::vector<LevelData>* out, std::string* error);
