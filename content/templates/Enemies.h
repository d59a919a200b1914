#pragma once
#include "src/enemies/EnemyData.h"

namespace engine {
class World;
}

namespace content {

// "Runner" and the "SaberBoss" (Boss.h); the shooters (Shooters.h) and the walkers
// (Walkers.h) have their own.
void RegisterEnemyTemplates(engine::World& world);

// The tuning of an enemy template from enemies.json ({"Shooter": {"attackRange": 12, ...}}),
// the defaults where the file or the entry is missing; the scene checks the file first.
EnemyData ReadEnemyData(engine::World& world, const char* path);

}  // namespace content
