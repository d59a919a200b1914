#pragma once
// The player's light saber: a metal hilt in a gloved fist and a blade with a white-hot core, a
// blue edge and a soft additive glow. The root ("Sword") carries the Sword, an animator with the
// sword pose's animation component, a spin for the throw (off), the hum and a kinematic body;
// its child "Blade" is the visible blade with its collider, both tagged "Sword". The root's
// origin is the grip: the blade rolls about it. Hung under the camera rig, it stays low in the
// portrait view wherever the player walks.
namespace engine {
class Transform;
class World;
}  // namespace engine
class Sword;

namespace content {

class Tuning;

// Builds the saber under holder, with tuning.json "Sword" applied; returns its Sword.
Sword* BuildSaber(engine::World& world, const Tuning& tuning, engine::Transform& holder);

}  // namespace content
