#pragma once
// The twelve tile templates, registered under their resource paths. Each tile is 30 units
// long along +z from its origin's centre line, so tiles laid 30 apart meet end to end.
// Every tile carries two empty places filled by later content: "CheckPoint" and "Traps".
#include <string>

#include "engine/core/Json.h"
#include "engine/math/Vector.h"
#include "src/game/GridData.h"

namespace engine {
class World;
}

namespace content {

void RegisterTileTemplates(engine::World& world);

// A tile's checkpoint as tiles.json authors it: {"type": "normalEnemy", "gridData": {...},
// "position": [x, y, z]} (position local to the tile); an empty object means no checkpoint.
struct TileCheckpoint {
  bool present = false;
  int type = 0;
  GridData grid;
  engine::Vector3 position{0, 0, 6};
};
// False with the place of the fault in where.
bool ReadTileCheckpoint(const engine::Json& entry, TileCheckpoint* out, std::string* where);

}  // namespace content
