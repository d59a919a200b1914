#pragma once
// The force hand: a clawed, gloved right hand reaching along its +z, hidden until force mode,
// with its force effect (a stream of blue sparks and a glow, shown while the finger is down)
// and the four bursts of a throw (away, toward, left, right). Hung under the player's rig,
// with tuning.json "Hand" applied.
namespace engine {
class GameObject;
class World;
}  // namespace engine
class Hand;

namespace content {

class Tuning;

Hand* BuildForceHand(engine::World& world, const Tuning& tuning, engine::GameObject& player);

}  // namespace content
