/*
 * Passes the component's settings to the world's NavigationSystem for building.
 */
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

bool NavMeshSurface::BuildNavMesh() { return world().System<NavigationSystem>().Build(settings); }

}  // namespace engine
