#pragma once
namespace engine {
class World;
}

namespace content {

// "Shooter", "ShooterOnBox", "Runner" and "SaberBoss": standing figures that wait to be killed.
void RegisterEnemyTemplates(engine::World& world);

}  // namespace content
