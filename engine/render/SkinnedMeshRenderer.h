#pragma once
// SkinnedMeshRenderer: a mesh deformed on the GPU by bone transforms. Each vertex follows up
// to four bones (Mesh::boneWeights, indices into bones); a jointed figure gives each part
// one bone with weight 1. Mesh vertices are in the renderer object's space at bind time; a
// bind pose maps them into its bone's space (bone world-to-local × renderer local-to-world).
// Culled by the union of each bone's share of the mesh carried by that bone, so a figure
// whose parts fly apart as a ragdoll is still bounded.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  // The device supports this many bones a mesh; more are clamped (logged once).
  static constexpr int kMaxBones = 48;

  std::shared_ptr<Mesh> sharedMesh;
  // Bone objects; a destroyed bone keeps its last matrix.
  std::vector<Ref<GameObject>> bones;
  Ref<GameObject> rootBone;
  // One per bone; empty = captured from the bones' current pose on first draw.
  std::vector<Matrix4x4> bindposes;

  // Captures the bind poses from the bones' current pose.
  void BindCurrentPose();
  // Bone matrices for this frame (bone localToWorld × bind pose).
  const std::vector<Matrix4x4>& ComputeSkinMatrices();

  bool Gather(RendererDraw& out) override;
  // Sizes the skin and bone-bounds lists for its bones, so that its first draw (often the
  // frame after a spawn) allocates nothing.
  void OnEnable() override;

 private:
  // Each bone's share of the mesh, in mesh space (empty extents and unused when it has none).
  void UpdateBoneBounds();
  std::vector<Matrix4x4> skin_;
  std::vector<Bounds> boneBounds_;
  std::vector<bool> boneUsed_;
  std::vector<Vector3> boneLo_, boneHi_;  // UpdateBoneBounds' working extents
  const Mesh* boneBoundsMesh_ = nullptr;
  uint64_t boneBoundsVersion_ = 0;
};

}  // namespace engine
