#pragma once
// The game's data files (docs/data.md), read and checked as a whole before the scene builds
// anything, under one policy: a syntax error, an unknown key, a wrong type or a value out of
// its documented range is a data error naming the file, the place and the value; a key left
// out keeps its default.
#include <string>
#include <vector>

#include "content/templates/Tuning.h"
#include "src/game/LevelData.h"

namespace engine {
class World;
}

namespace content {

struct GameData {
  std::vector<LevelData> levels;
  // A view of tuning.json in the world's resource cache: valid while the scene is built, until
  // the data directories change.
  Tuning tuning;
};

// Reads levels.json, tuning.json, tiles.json and (when present) enemies.json from the world's
// data directories. False with one line in message: "<file>: <place>: <what is wrong>".
bool ReadGameData(engine::World& world, GameData* data, std::string* message);

}  // namespace content
