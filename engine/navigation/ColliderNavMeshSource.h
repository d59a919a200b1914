#pragma once
// Static colliders as navigation geometry: the glue between physics and navigation, kept in
// its own library (engine_navigation_physics) so that navigation itself does not need physics.
namespace engine {

class NavigationSystem;

// Registers a source provider that adds the solid (non-trigger), enabled colliders of static
// objects: boxes exactly, spheres and capsules as low-poly solids, convex mesh colliders as
// their mesh. Returns the provider handle.
int AddColliderNavMeshSources(NavigationSystem& navigation);

}  // namespace engine
