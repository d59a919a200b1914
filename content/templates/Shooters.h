#pragma once
// The shooters' templates: "Shooter" (a rifleman), "ShooterOnBox" (a rifleman on a crate tower
// 15 units high, whose deflected bullets may break the tower) and "GloveGunShooter" (armed with
// a glove gun; a grid cell asks for it, tiles.json SpawnGloveGunEnemy).
//
// Each is a root with the Shooter, its body (a solid capsule, a deep trigger a deflected
// projectile kills it in, a rigid body) and, under it:
// - "Figure": the jointed figure (Figures.h) turned to face the player (the root's forward
//   points away from the player), its weapon in the right hand, an animator playing
//   content/data/animations/Shooter.json (idle, aim, attack, fall, die) through a
//   PlayerAnimationComponent, and ShooterAim showing the turn;
// - "ShooterRagdoll": the built-in ragdoll, inactive until the death: a body at the hips (one
//   rigid body, its hull under a RagdollController) carrying a second figure that plays the die
//   clip and flashes (HitFlash) as it is released;
// - on the tower one, "Box" under the feet: tagged "Box", cut by MeshCutting when struck. The
//   root stays where the checkpoint puts it, 15 units up; the figure, its body and the tower
//   stand lower, on a tower ShooterFigureDef::towerHeight tall.
#include "engine/core/DataContract.h"

namespace engine {
class World;
}

namespace content {

// The shooters' size (tuning.json "ShooterFigure"): larger than the player's figure, so a
// grid reads from the far end of a tile. The checkpoint puts a box shooter 15 units up; its
// tower is shorter, and the figure stands on it that much lower than its root, so that it
// stays in the picture from the checkpoint before.
struct ShooterFigureDef {
  float scale = 1.4f;
  float towerHeight = 7;

  static void Describe(engine::Contract<ShooterFigureDef>& c) {
    c.Field("scale", &ShooterFigureDef::scale, {0.5, 4}, "", "the shooters' figures against a 1.8-unit person")
        .Field("towerHeight", &ShooterFigureDef::towerHeight, {1, 15}, "units",
               "the box shooter's tower; its figure stands on it, below the 15 units up its checkpoint puts it");
  }
};

void RegisterShooterTemplates(engine::World& world);

}  // namespace content
