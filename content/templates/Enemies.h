#pragma once
#include "src/enemies/EnemyData.h"

namespace engine {
class World;
}

namespace content {

// "Runner" and its thrown "Ragdoll", and the "SaberBoss" (Boss.h); the shooters have their own
// templates (Shooters.h).
void RegisterEnemyTemplates(engine::World& world);

// The tuning of an enemy template from enemies.json ({"Shooter": {"attackRange": 12, ...}}),
// the defaults where the file or the entry is missing; the scene checks the file first.
EnemyData ReadEnemyData(engine::World& world, const char* path);

}  // namespace content
