#pragma once
// The player rig: the "Player" object with the player manager and the force hand under it, the
// waypoint mover that carries it between checkpoints and, until the saber fights, the tap that
// strikes stand-in enemies down. The saber hangs in the camera rig (Saber.h).
#include "engine/core/DataContract.h"
#include "engine/math/Vector.h"
#include "src/game/LevelData.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class WayPointMovementController;

namespace content {

class Tuning;

// The rig's own authored values (tuning.json "Player").
struct PlayerRigDef {
  engine::Vector3 position{0, 0, 0};

  static void Describe(engine::Contract<PlayerRigDef>& c) {
    const double range = LevelLimits::kStartRange;
    c.Field("position", &PlayerRigDef::position, {-range, range}, "units", "where the player stands at the start");
  }
};

struct PlayerRig {
  engine::GameObject* root = nullptr;  // "Player"
  WayPointMovementController* mover = nullptr;
};
PlayerRig BuildPlayerRig(engine::World& world, const Tuning& tuning);

}  // namespace content
