#include "engine/navigation/NavMeshObstacle.h"

#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

// The carve itself is made by the system's next update, before the agents move.
void NavMeshObstacle::OnEnable() { world().System<NavigationSystem>().RegisterObstacle(this); }

void NavMeshObstacle::OnDisable() {
  if (auto* system = world().FindSystem<NavigationSystem>()) system->UnregisterObstacle(this);
}

}  // namespace engine
