/*
 * Gather turns the bones' transforms into one skin matrix each, then moves a cached box per bone
 * by its matrix and joins the boxes into the bounds handed to the renderer. ComputeSkinMatrices
 * has to run before UpdateBoneBounds, because the latter takes its bone count from skin_. The
 * boxes depend only on the mesh and that count, so a moving pose costs a few box transforms and no
 * walk over the vertices.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Frustum.h"

namespace engine {

void SkinnedMeshRenderer::BindCurrentPose() {
  bindposes.clear();
  // Mesh vertices are in this object's space.
  const Matrix4x4& toWorld = transform().localToWorldMatrix();
  // A null bone still gets an entry, the identity, so bindposes[i] keeps matching bones[i].
  for (auto& b : bones) bindposes.push_back(b ? b->transform().worldToLocalMatrix() * toWorld : Matrix4x4(1.0f));
}

void SkinnedMeshRenderer::OnEnable() {
  const size_t n = std::min(bones.size(), static_cast<size_t>(kMaxBones));
  bindposes.reserve(bones.size());
  skin_.reserve(n);
  boneBounds_.reserve(n);
  boneUsed_.reserve(n);
  boneLo_.reserve(n);
  boneHi_.reserve(n);
  Renderer::OnEnable();
}

const std::vector<Matrix4x4>& SkinnedMeshRenderer::ComputeSkinMatrices() {
  // Any difference in count recaptures every bind pose, so adding a bone to a posed figure makes
  // its current pose the new rest pose.
  if (bindposes.size() != bones.size()) BindCurrentPose();
  size_t n = bones.size();
  if (n > static_cast<size_t>(kMaxBones)) {
    Debug::LogWarningOnce("skinned-bones:" + gameObject().name(), "render",
                          "skinned mesh \"" + gameObject().name() + "\" has more bones than the device supports");
    n = kMaxBones;
  }
  // Entries already in skin_ survive the resize, which is how a null bone keeps its last matrix;
  // one that never had a matrix starts as the identity.
  skin_.resize(n, Matrix4x4(1.0f));
  for (size_t i = 0; i < n; ++i)
    if (bones[i]) skin_[i] = bones[i]->transform().localToWorldMatrix() * bindposes[i];
  return skin_;
}

void SkinnedMeshRenderer::UpdateBoneBounds() {
  const Mesh* mesh = sharedMesh.get();
  if (mesh == boneBoundsMesh_ && mesh->version() == boneBoundsVersion_ && boneBounds_.size() == skin_.size()) return;
  boneBoundsMesh_ = mesh;
  boneBoundsVersion_ = mesh->version();
  const size_t n = skin_.size();
  std::vector<Vector3>& lo = boneLo_;
  std::vector<Vector3>& hi = boneHi_;
  lo.assign(n, Vector3(0));
  hi.assign(n, Vector3(0));
  boneUsed_.assign(n, false);
  const auto& v = mesh->vertices();
  const auto& w = mesh->boneWeights();
  auto add = [&](size_t bone, const Vector3& p) {
    // Drops influences of bones beyond the clamped count.
    if (bone >= n) return;
    if (!boneUsed_[bone]) {
      // The first point sets both corners; starting from the zero fill would stretch the box to
      // the origin.
      lo[bone] = hi[bone] = p;
      boneUsed_[bone] = true;
    }
    lo[bone] = glm::min(lo[bone], p);
    hi[bone] = glm::max(hi[bone], p);
  };
  for (size_t i = 0; i < v.size(); ++i) {
    if (i >= w.size()) {
      add(0, v[i]);  // no weights: the device binds it to bone 0
      continue;
    }
    for (int k = 0; k < 4; ++k)
      if (w[i].weight[k] > 0 && w[i].index[k] >= 0) add(static_cast<size_t>(w[i].index[k]), v[i]);
  }
  boneBounds_.assign(n, Bounds());
  for (size_t b = 0; b < n; ++b)
    if (boneUsed_[b]) boneBounds_[b].SetMinMax(lo[b], hi[b]);
}

bool SkinnedMeshRenderer::Gather(RendererDraw& out) {
  if (!sharedMesh || sharedMesh->empty()) return false;
  const std::vector<Matrix4x4>& skin = ComputeSkinMatrices();
  if (skin.empty()) return false;
  UpdateBoneBounds();
  bool any = false;
  Bounds all;
  for (size_t b = 0; b < skin.size(); ++b) {
    // A bone without vertices has no real box, and joining its default one would falsely enlarge
    // the bounds.
    if (!boneUsed_[b]) continue;
    Bounds part = TransformBounds(boneBounds_[b], skin[b]);
    if (any) {
      all.Encapsulate(part);
    } else {
      all = part;
      any = true;
    }
  }
  out.mesh = sharedMesh.get();
  out.model = nullptr;
  out.skin = skin;
  out.bounds = all;
  return any;
}

}  // namespace engine
