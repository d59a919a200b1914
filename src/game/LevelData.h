#pragma once
// Authored level records and their reading from levels.json.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Ref.h"
#include "src/game/TileTypes.h"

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
// an empty list is an error, since the loader always needs a level 0.
bool ReadLevelList(const engine::Json& doc, std::vector<LevelData>* out, std::string* error);
