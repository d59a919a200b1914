#pragma once
// The player rig: the "Player" object with the player manager and the player character, the
// player's figure and hit zone and the force hand under it, the waypoint mover that carries it
// between checkpoints. The saber hangs in the camera rig (Saber.h).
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
  // The view is the player's: the figure stands under the camera with its saber hand in view,
  // and the hit zone bullets aim at sits at the lens, behind the blade.
  engine::Vector3 figurePosition{0, 0, -4.0f};
  engine::Vector3 hitZoneCenter{0, 2.6f, -4.7f};
  engine::Vector3 hitZoneSize{1.2f, 1.2f, 0.6f};

  static void Describe(engine::Contract<PlayerRigDef>& c) {
    const double range = LevelLimits::kStartRange;
    c.Field("position", &PlayerRigDef::position, {-range, range}, "units", "where the player stands at the start");
    c.Field("figurePosition", &PlayerRigDef::figurePosition, {-20, 20}, "units",
            "where the player's figure stands, from the player");
    c.Field("hitZoneCenter", &PlayerRigDef::hitZoneCenter, {-20, 20}, "units",
            "middle of the zone a live bullet costs a life in, from the player");
    c.Field("hitZoneSize", &PlayerRigDef::hitZoneSize, {0.05, 20}, "units", "edges of that zone");
  }
};

struct PlayerRig {
  engine::GameObject* root = nullptr;  // "Player"
  WayPointMovementController* mover = nullptr;
};
PlayerRig BuildPlayerRig(engine::World& world, const Tuning& tuning);

// The sword pose on the saber's object: its animator plays the pose's clips, and PlayerSword
// takes the attack patterns (its movement controller on an object of its own).
void AddSwordPose(engine::World& world, const Tuning& tuning, engine::GameObject& sword);

}  // namespace content
