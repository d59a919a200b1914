#include "engine/navigation/NavMeshGeometry.h"

#include <glm/matrix.hpp>

#include "engine/geometry/Mesh.h"

namespace engine {

void NavMeshGeometry::Clear() {
  vertices.clear();
  triangles.clear();
}

void NavMeshGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
  const int base = vertexCount();
  for (const Vector3* v : {&a, &b, &c}) vertices.insert(vertices.end(), {v->x, v->y, v->z});
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void NavMeshGeometry::AddMesh(const std::vector<Vector3>& meshVertices, const std::vector<uint32_t>& meshTriangles,
                              const Matrix4x4& localToWorld) {
  // No exact reserve here: called once per mesh of a level, it would defeat the vectors'
  // geometric growth and make gathering a level quadratic in its meshes.
  const int base = vertexCount();
  for (const Vector3& v : meshVertices) {
    const Vector3 w = MultiplyPoint3x4(localToWorld, v);
    vertices.insert(vertices.end(), {w.x, w.y, w.z});
  }
  const bool mirrored = glm::determinant(glm::mat3(localToWorld)) < 0.0f;
  const size_t n = meshTriangles.size() - meshTriangles.size() % 3;
  for (size_t i = 0; i < n; i += 3) {
    const int a = base + static_cast<int>(meshTriangles[i]);
    const int b = base + static_cast<int>(meshTriangles[i + 1]);
    const int c = base + static_cast<int>(meshTriangles[i + 2]);
    if (mirrored)
      triangles.insert(triangles.end(), {a, c, b});
    else
      triangles.insert(triangles.end(), {a, b, c});
  }
}

void NavMeshGeometry::AddBox(const Vector3& center, const Vector3& size, const Matrix4x4& localToWorld) {
  const Vector3 h = size * 0.5f;
  std::vector<Vector3> v;
  for (int i = 0; i < 8; ++i)
    v.push_back(center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  // Corner bits: 1 = +x, 2 = +y, 4 = +z. Faces clockwise seen from outside (left-handed).
  static const std::vector<uint32_t> tris{
      2, 6, 7, 2, 7, 3,  // +y
      0, 1, 5, 0, 5, 4,  // -y
      1, 3, 7, 1, 7, 5,  // +x
      0, 4, 6, 0, 6, 2,  // -x
      4, 5, 7, 4, 7, 6,  // +z
      0, 2, 3, 0, 3, 1,  // -z
  };
  AddMesh(v, tris, localToWorld);
}

std::shared_ptr<Mesh> NavMeshGeometry::ToMesh() const {
  std::vector<Vector3> v;
  v.reserve(vertices.size() / 3);
  for (size_t i = 0; i + 2 < vertices.size(); i += 3) v.emplace_back(vertices[i], vertices[i + 1], vertices[i + 2]);
  auto m = std::make_shared<Mesh>();
  m->SetVertices(std::move(v));
  m->SetTriangles(std::vector<uint32_t>(triangles.begin(), triangles.end()), 0);
  return m;
}

}  // namespace engine
