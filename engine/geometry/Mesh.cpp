/*
 * Holds vertex arrays and per-submesh index lists, and draws a new version number after each
 * change to them. SetVertices also refreshes the bounds, while normals stay as they are until
 * SetNormals or RecalculateNormals replaces them. Setters store what they are given without
 * comparing array lengths, so RecalculateNormals tests each index before using it.
 */
#include "engine/geometry/Mesh.h"

#include <atomic>

#include <glm/geometric.hpp>

namespace engine {

uint64_t Mesh::NextVersion() {
  // One counter serves the whole process; relaxed order is enough because only uniqueness matters.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  Touch();
  RecalculateBounds();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  Touch();
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  Touch();
}
void Mesh::SetColors(std::vector<Color> c) {
  colors_ = std::move(c);
  Touch();
}
void Mesh::SetBoneWeights(std::vector<BoneWeight> w) {
  boneWeights_ = std::move(w);
  Touch();
}
void Mesh::SetSubMeshCount(int n) {
  submeshes_.resize(static_cast<size_t>(n < 1 ? 1 : n));
  Touch();
}
const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
  // Static, because callers get a reference that must outlive the call.
  static const std::vector<uint32_t> kEmpty;
  if (submesh < 0 || submesh >= subMeshCount()) return kEmpty;
  return submeshes_[static_cast<size_t>(submesh)];
}
void Mesh::SetTriangles(std::vector<uint32_t> tris, int submesh) {
  if (submesh < 0) return;
  // Setting submesh 3 on a mesh with one list makes four, with 1 and 2 empty.
  if (submesh >= subMeshCount()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
  submeshes_[static_cast<size_t>(submesh)] = std::move(tris);
  Touch();
}
std::vector<uint32_t> Mesh::triangles() const {
  std::vector<uint32_t> all;
  for (auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}
void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 mn = vertices_[0], mx = vertices_[0];
  for (const Vector3& v : vertices_) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}
void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3(0));
  for (auto& s : submeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
      if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
      // Clockwise front faces in a left-handed world: this cross points out of the front.
      Vector3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      // The cross product is twice the triangle's area long, so larger triangles pull the sum
      // harder.
      n[a] += f;
      n[b] += f;
      n[c] += f;
    }
  for (auto& v : n) v = Normalize(v);
  normals_ = std::move(n);
  Touch();
}
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  boneWeights_.clear();
  submeshes_.assign(1, {});
  bounds_ = Bounds();
  Touch();
}
std::shared_ptr<Mesh> Mesh::Clone() const {
  auto m = std::make_shared<Mesh>(*this);
  // The copy starts with the source's version and needs one of its own.
  m->Touch();
  return m;
}

}  // namespace engine
