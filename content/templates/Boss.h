#pragma once
// The "SaberBoss" template: a large jointed figure in dark armour with a red-bladed saber in its
// right hand, its animator playing animations/SaberBoss.json, the cuttable double it is sliced
// into, the stars circling its head while dizzy, and the SaberBoss component with enemies.json
// "SaberBoss" and tuning.json "SaberBoss" applied.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

inline constexpr const char* kBossTemplate = "SaberBoss";

void RegisterBossTemplate(engine::World& world);

// The figure alone (no boss component, collider or agent), facing +z: what the template turns
// round inside the boss, and what the boss demo shows.
engine::GameObject* BuildBossFigure(engine::World& world);

}  // namespace content
