#pragma once
namespace engine {
class World;
}

namespace content {

// "Saber": the player's light saber, a metal hilt and a blade with a white-hot core inside a
// soft blue additive glow. The root carries the Sword (with its authored follow values), an
// animator, the sword pose's animation component, a spin for the throw (off) and a kinematic
// body; the child "Blade" is the visible blade with its collider, both tagged "Sword".
// The root's origin is the grip: the blade rolls about it.
inline constexpr const char* kSaberTemplate = "Saber";
void RegisterSaberTemplate(engine::World& world);

}  // namespace content
