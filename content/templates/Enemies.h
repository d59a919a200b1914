#pragma once
namespace engine {
class World;
}

namespace content {

// "Shooter", "ShooterOnBox" and "Runner": standing figures that wait to be killed; and the
// "SaberBoss" (Boss.h).
void RegisterEnemyTemplates(engine::World& world);

}  // namespace content
