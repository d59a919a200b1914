#pragma once
// Merging a template's many part meshes into few at build time, so that a figure or a piece
// of scenery draws with one call per material instead of one per part.
//
// A part is an active object under the root (the root included) with an enabled MeshRenderer
// that casts shadows and a MeshFilter with a mesh; an object listed in keepApart is left out
// with everything under it. Merged parts keep their objects, Transforms and MeshFilters (so
// animation clips, ragdolls and the slicer still find them by name and shape) and lose their
// renderers, which are switched off at once and destroyed at the end of the frame. The merged
// mesh has one submesh per distinct material, in the order the parts use them.
//
// Call it while building a template, before the first frame draws it: the merged mesh is the
// parts' pose at that moment.
#include <span>

namespace engine {

class GameObject;
class MeshRenderer;
class SkinnedMeshRenderer;

// For parts that move (a jointed figure): every part becomes one bone, each of its vertices
// bound to it with weight 1, of a SkinnedMeshRenderer added to root (mesh in root's space,
// bind poses the current pose). At most SkinnedMeshRenderer::kMaxBones parts are merged; the
// rest keep their renderers. Null when there is nothing to merge.
SkinnedMeshRenderer* MergeIntoSkinnedMesh(GameObject& root, std::span<GameObject* const> keepApart = {});

// For parts that never move against each other (scenery): one mesh in a new, non-static child
// of root named name, so navigation, which gathers static objects, still sees only the parts.
// Null when there is nothing to merge.
MeshRenderer* MergeIntoMesh(GameObject& root, const char* name, std::span<GameObject* const> keepApart = {});

}  // namespace engine
