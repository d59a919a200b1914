#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void SkinnedMeshRenderer::BindCurrentPose() {
  bindposes.clear();
  // Mesh vertices are in this object's space.
  const Matrix4x4& toWorld = transform().localToWorldMatrix();
  for (auto& b : bones) bindposes.push_back(b ? b->transform().worldToLocalMatrix() * toWorld : Matrix4x4(1.0f));
}

const std::vector<Matrix4x4>& SkinnedMeshRenderer::ComputeSkinMatrices() {
  if (bindposes.size() != bones.size()) BindCurrentPose();
  size_t n = bones.size();
  if (n > static_cast<size_t>(kMaxBones)) {
    Debug::LogWarningOnce("skinned-bones:" + gameObject().name(), "render",
                          "skinned mesh \"" + gameObject().name() + "\" has more bones than the device supports");
    n = kMaxBones;
  }
  skin_.resize(n, Matrix4x4(1.0f));
  for (size_t i = 0; i < n; ++i)
    if (bones[i]) skin_[i] = bones[i]->transform().localToWorldMatrix() * bindposes[i];
  return skin_;
}

}  // namespace engine
