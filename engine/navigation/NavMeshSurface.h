#pragma once
// NavMeshSurface: the scene's navigation surface settings and the call that (re)builds the
// world's navigation mesh from the static geometry.
#include "engine/core/Component.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

class NavMeshSurface : public Component {
 public:
  NavMeshBuildSettings settings;

  // Builds the mesh now; may be called any time (agents are kept and re-placed).
  // False when there was no geometry (a warning is logged and the mesh is empty).
  bool BuildNavMesh();
};

}  // namespace engine
