#pragma once
// The fan trap of the "FanGrid" tile: a floor fan across the path and the floor button that
// runs it, laid under the tile's "Traps" object. The button lies where the player stands while
// the tile's own checkpoint is fought: at the previous tile's checkpoint (30 units back, its
// checkpoint 6 ahead of its centre), so the fan stands between the player and the enemies
// walking up from the tile. A TrapButton drives the tile's Grinder, which does nothing.
#include "engine/core/DataContract.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace content {

// The trap's authored values (tuning.json "FanTrap"); positions are local to the tile.
struct FanTrapDef {
  engine::Vector3 buttonPosition{1.2f, 0, -21.5f};
  engine::Vector3 fanPosition{0, 0, -12};
  float fanRadius = 2.3f;                   // half the blade's span
  float spin = 540;                         // degrees per second while it runs
  engine::Vector3 pressedOffset{0, -0.1f, 0};

  static void Describe(engine::Contract<FanTrapDef>& c) {
    c.Field("buttonPosition", &FanTrapDef::buttonPosition, {-50, 50}, "units",
            "the floor button, from the tile's centre (the player stands 24 units back)")
        .Field("fanPosition", &FanTrapDef::fanPosition, {-50, 50}, "units", "the floor fan's hub, from the tile's centre")
        .Field("fanRadius", &FanTrapDef::fanRadius, {0.5, 7}, "units", "half the span of the fan's blades")
        .Field("spin", &FanTrapDef::spin, {0, 5000}, "degrees per second", "how fast the fan turns while it runs")
        .Field("pressedOffset", &FanTrapDef::pressedOffset, {-1, 1}, "units", "how far the button's cap moves when pressed");
  }
};

// Lays the trap under the tile's "Traps" object.
void BuildFanTrap(engine::World& world, engine::Transform& traps);

}  // namespace content
