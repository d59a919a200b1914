#pragma once
// The twelve tile templates, registered under their resource paths. Each tile is 30 units
// long along +z from its origin's centre line, so tiles laid 30 apart meet end to end.
// Every tile carries two empty places filled by later content: "CheckPoint" and "Traps".
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/math/Vector.h"
#include "src/game/CheckPoint.h"
#include "src/game/GridData.h"

namespace engine {
class World;
}

namespace content {

void RegisterTileTemplates(engine::World& world);

// A tile's checkpoint as tiles.json authors it, keyed by the tile's template path:
// {"SmallGrid": {"type": "normalEnemy", "position": [0, 0, 6], "gridData": {...}}}. An empty
// entry, or none, is a tile without a checkpoint.
struct TileCheckpoint {
  CheckPoint::EnemyType type = CheckPoint::EnemyType::normalEnemy;
  engine::Vector3 position{0, 0, 6};  // ahead of the tile's centre
  GridData gridData;
  std::vector<engine::Vector3> gloveTraps;  // rest points of the tile's glove traps (Traps.h)

  static void Describe(engine::Contract<TileCheckpoint>& c) {
    c.Field("type", &TileCheckpoint::type, "",
            "who fills the ordinary cells: shooters, saber bosses, or shooters that never complete")
        .Field("position", &TileCheckpoint::position, {-50, 50}, "units", "where the checkpoint stands, local to the tile")
        .Field("gridData", &TileCheckpoint::gridData, "", "the grid of enemies it spawns")
        .Field("gloveTraps", &TileCheckpoint::gloveTraps, {-50, 50}, "units",
               "where the tile's glove traps rest, local to the tile; each thrusts toward the centre line");
  }
};

// The template paths of the twelve tiles, the keys tiles.json may use.
std::vector<std::string> TileTemplatePaths();

}  // namespace content
