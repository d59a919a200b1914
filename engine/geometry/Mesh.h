#pragma once
// Mesh: vertex data with one triangle index list per submesh. Pure data; the renderer
// uploads it when version() changes, physics and navigation read it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Mesh {
 public:
  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetUVs(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> c);

  // Skinning: up to four bones per vertex (indices into the renderer's bone list).
  struct BoneWeight {
    int index[4] = {0, 0, 0, 0};
    float weight[4] = {1, 0, 0, 0};
  };
  const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
  void SetBoneWeights(std::vector<BoneWeight> w);

  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  void SetSubMeshCount(int n);
  // Triangle list (three indices a triangle, clockwise seen from the front) of a submesh.
  const std::vector<uint32_t>& GetTriangles(int submesh) const;
  void SetTriangles(std::vector<uint32_t> tris, int submesh);
  // All submeshes' triangles, concatenated.
  std::vector<uint32_t> triangles() const;

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Flat or smooth normals from the triangles (area-weighted).
  void RecalculateNormals();
  void Clear();
  bool empty() const { return vertices_.empty(); }

  // Changes with every edit and is never shared by two meshes' edits in a process, so a
  // consumer's cache keyed on (address, version) cannot mistake a new mesh at a freed address
  // for the old one; lets consumers re-upload or rebuild only what changed.
  uint64_t version() const { return version_; }

  std::shared_ptr<Mesh> Clone() const;

 private:
  void Touch() { version_ = NextVersion(); }
  static uint64_t NextVersion();
  std::vector<Vector3> vertices_, normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<BoneWeight> boneWeights_;
  std::vector<std::vector<uint32_t>> submeshes_{1};
  Bounds bounds_;
  uint64_t version_ = NextVersion();
};

}  // namespace engine
