#pragma once
// The force controls of the game-play screen: the throw gauge, a ring around the THROW button
// that the force meter fills; the FORCE toggle beside it, which switches between saber and
// force hand; and the force tutorial's label.
namespace engine {
class Button;
class Transform;
class World;
}  // namespace engine

namespace content {

class Tuning;

// Adds them to the game-play panel; throwButton is its THROW button, whose lip and face are
// its last two children, so the gauge is laid under them.
void AddForceControls(engine::World& world, const Tuning& tuning, engine::Transform& panel, engine::Button& throwButton);

}  // namespace content
