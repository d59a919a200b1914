#pragma once
#include "src/enemies/EnemyData.h"

namespace engine {
class World;
}

namespace content {

// "Shooter", "ShooterOnBox" and "Runner": standing figures that wait to be killed; and the
// "SaberBoss" (Boss.h).
void RegisterEnemyTemplates(engine::World& world);

// Tuning of the kind at resource path `path` from enemies.json ({"Shooter": {"attackRange": 12,
// ...}}), defaults where absent; the scene checks the file before anything is built.
EnemyData ReadEnemyData(engine::World& world, const char* path);

}  // namespace content
