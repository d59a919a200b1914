#pragma once
namespace engine {
class World;
}

namespace content {

// The player's jointed figure, "PlayerFigure": feet at the origin, facing +z, with an animator
// playing content/data/animations/Player.json and the component that selects its states.
// Joints pivot where a body bends: Hips (the waist), Hips/LegL and LegR (the hip joints),
// Hips/Spine, Hips/Spine/Head (the neck), Hips/Spine/ArmL and ArmR (the shoulders).
inline constexpr const char* kPlayerFigureTemplate = "PlayerFigure";

void RegisterPlayerTemplates(engine::World& world);

}  // namespace content
