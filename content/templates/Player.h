#pragma once
namespace engine {
class World;
}

namespace content {

// The player's jointed figure, "PlayerFigure": feet at the origin, facing +z, with an animator
// playing content/data/animations/Player.json and the component that selects its states.
// Joints pivot where a body bends, all under "Body" (at the feet, which a fall turns about):
// Body/Hips (the waist), Body/Hips/LegL and LegR (the hip joints), Body/Hips/Spine,
// Body/Hips/Spine/Head (the neck), Body/Hips/Spine/ArmL and ArmR (the shoulders).
inline constexpr const char* kPlayerFigureTemplate = "PlayerFigure";

void RegisterPlayerTemplates(engine::World& world);

}  // namespace content
