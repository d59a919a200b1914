#pragma once
// Glove traps: a boxing glove on a piston beside the fight, laid with its tile (tiles.json
// "gloveTraps" gives each rest point, local to the tile). It is one of the player character's
// weapons: a touch that begins draws every glove back, a touch that ends thrusts it toward the
// tile's centre line, and a character the glove meets is knocked away (Glove).
#include "engine/core/DataContract.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace content {

// tuning.json "GloveTrap": the traps' reach.
struct GloveTrapDef {
  float reach = 5;  // units from the rest point to full extension

  static void Describe(engine::Contract<GloveTrapDef>& c) {
    c.Field("reach", &GloveTrapDef::reach, {0.5, 20}, "units", "how far a glove trap's glove thrusts");
  }
};

// A glove trap resting at `at` in parent's space, thrusting along parent's x toward x = 0, and
// the player character's weapon from now on (when the scene has one).
engine::GameObject* AddGloveTrap(engine::World& world, engine::Transform& parent, const engine::Vector3& at);

}  // namespace content
