#pragma once
// The player's light saber: a metal hilt in a gloved fist and a blade with a white-hot core, a
// blue edge and a soft additive glow. The root ("Sword") carries the Sword, an animator with the
// sword pose's animation component, a spin for the throw (off), the hum and a kinematic body;
// its child "Blade" is the visible blade with its collider, both tagged "Sword". The root's
// origin is the grip: the blade rolls about it. Hung under the camera rig, it stays low in the
// portrait view wherever the player walks.
#include "engine/math/Color.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine
class Sword;

namespace content {

class Tuning;

// Builds the saber under holder, with tuning.json "Sword" applied; returns its Sword.
Sword* BuildSaber(engine::World& world, const Tuning& tuning, engine::Transform& holder);

// One layer of a blade's light: a strip along the blade's +y from 0 to length, opaque along the
// axis and fading to nothing at halfWidth and just past both ends, turned about the axis every
// LateTick to face the camera and set `behind` it, so it looks the same from every side and never
// covers the core.
struct BladeLight {
  float length;
  float halfWidth;
  engine::Color color;
  float peak;          // alpha along the axis
  const char* shader;  // "Transparent" for an edge that reads on bright ground, "Additive" for glow
  float behind;
};
engine::GameObject* AddBladeLight(engine::World& world, engine::Transform& blade, const char* name,
                                  const BladeLight& light);

}  // namespace content
