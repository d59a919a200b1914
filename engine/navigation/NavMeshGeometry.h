#pragma once
// World-space triangles gathered from the static objects of a scene, the input of a
// navigation mesh build; and the providers that append them.
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"

namespace engine {

class GameObject;
class Mesh;

struct NavMeshGeometry {
  std::vector<float> vertices;  // x, y, z per vertex, world space
  std::vector<int> triangles;   // three vertex indices per triangle, clockwise seen from above

  int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  bool empty() const { return triangles.empty(); }
  void Clear();

  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
  // Mesh data through a local-to-world matrix; a mirroring matrix keeps the faces up.
  void AddMesh(const std::vector<Vector3>& meshVertices, const std::vector<uint32_t>& meshTriangles,
               const Matrix4x4& localToWorld);
  // An axis-aligned box in local space (centre, full size) through a local-to-world matrix.
  void AddBox(const Vector3& center, const Vector3& size, const Matrix4x4& localToWorld);

  // The gathered triangles as a mesh (for tests, tools and debug views).
  std::shared_ptr<Mesh> ToMesh() const;
};

// Appends the world-space triangles one static, active object contributes (nothing when it
// has no source of this kind). Registered on the NavigationSystem; every provider sees every
// static object, so one object may contribute through several providers.
using NavMeshSourceProvider = std::function<void(const GameObject& object, NavMeshGeometry& out)>;

}  // namespace engine
