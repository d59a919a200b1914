#pragma once
// The cuttable static-mesh double of a figure: one mesh in the figure's own space, made of
// every drawn part under it, kept inactive until the figure dies. Whoever kills the figure
// detaches the double, activates it and calls its MeshCutting's DestroyMesh.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

// The child's name on the figure's root.
inline constexpr const char* kSlicedDoubleName = "SlicedBody";

struct SliceLook {
  int cutCascades = 1;      // 2^n pieces
  float explodeForce = 0;  // newtons per unit of a piece's offset from the pivot
  // The double's pivot at the middle of the figure instead of its feet: the cutting planes go
  // through the body (a piece's box always holds the pivot) and the pieces burst apart from its
  // middle instead of all being thrown upward.
  bool pivotAtCentre = false;
};

// Adds the inactive double under figure and returns it. Submeshes follow the parts' materials
// and, within one material, the lower body (0) and the head and arms (1, with a brighter rim),
// so the pieces always carry at least two submeshes with two materials.
engine::GameObject* AddSlicedDouble(engine::World& world, engine::GameObject& figure, const SliceLook& look);

}  // namespace content
