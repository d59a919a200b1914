#pragma once
namespace engine {
class World;
}

namespace content {

// "Enemy" and "BossEnemy", the walking enemies (jointed figures with their animator
// controllers, content/data/animations/Enemy.json and BossEnemy.json), and "Ragdoll", the
// thrown body a basic enemy or a runner leaves when the force hand, a fan or the saber's
// stroke kills it (the one "Ragdoll" template: a figure burnt black by the saber).
// Joints as the player's figure: Body, Body/Hips, Body/Hips/LegL and LegR, Body/Hips/Spine,
// Body/Hips/Spine/Head, Body/Hips/Spine/ArmL and ArmR.
void RegisterWalkerTemplates(engine::World& world);

}  // namespace content
