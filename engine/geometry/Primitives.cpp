/*
 * Builds box, plane, cylinder and sphere meshes with flat shading. Each builder collects
 * positions, normals, UVs and indices in parallel arrays, then hands them to Finish, which moves
 * them into submesh 0 of a new Mesh. Neighbouring faces repeat their corner positions instead of
 * sharing vertices, because each face needs its own normal.
 */
#include "engine/geometry/Primitives.h"

#include <array>
#include <cmath>
#include <tuple>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Appends a flat quad a-b-c-d (clockwise seen from the front).
void Quad(std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector2>& uv, std::vector<uint32_t>& t,
          Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  // Indices count on from the vertices already collected, so this must be read before the insert.
  uint32_t base = static_cast<uint32_t>(v.size());
  // Only a, b and c set the normal, so d has to lie in their plane.
  Vector3 normal = Normalize(Cross(b - a, c - a));
  v.insert(v.end(), {a, b, c, d});
  n.insert(n.end(), {normal, normal, normal, normal});
  uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<Mesh> Finish(const char* name, std::vector<Vector3> v, std::vector<Vector3> n, std::vector<Vector2> uv,
                             std::vector<uint32_t> t) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  // Also computes the bounds, so they need no separate call.
  m->SetVertices(std::move(v));
  m->SetNormals(std::move(n));
  m->SetUVs(std::move(uv));
  m->SetTriangles(std::move(t), 0);
  return m;
}

}  // namespace

std::shared_ptr<Mesh> CreateBoxMesh(const Vector3& size) {
  Vector3 h = size * 0.5f;
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  // Turns corner signs into positions: for size (2, 4, 6), P(1, -1, 1) is (1, -2, 3).
  auto P = [&](float x, float y, float z) { return Vector3(x * h.x, y * h.y, z * h.z); };
  // Left-handed: cross(b - a, c - a) points out of each face.
  Quad(v, n, uv, t, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1));  // -z
  Quad(v, n, uv, t, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1));      // +z
  Quad(v, n, uv, t, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1));  // -x
  Quad(v, n, uv, t, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1));      // +x
  Quad(v, n, uv, t, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));      // +y
  Quad(v, n, uv, t, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1));  // -y
  return Finish("Box", std::move(v), std::move(n), std::move(uv), std::move(t));
}

std::shared_ptr<Mesh> CreatePlaneMesh(float width, float depth) {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  float x = width * 0.5f, z = depth * 0.5f;
  // This corner order makes the normal +y for positive sizes, so the plane has a front only from
  // above.
  Quad(v, n, uv, t, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z});
  return Finish("Plane", std::move(v), std::move(n), std::move(uv), std::move(t));
}

std::shared_ptr<Mesh> CreateCylinderMesh(float radius, float height, int sides) {
  // Fewer than three sides enclose no area.
  if (sides < 3) sides = 3;
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  auto Rim = [&](int i, float y) {
    // With 4 sides, i = 1 is a quarter turn and gives (0, y, radius) up to rounding. The base sits
    // at y = 0, not centred on the origin.
    float a = 2.0f * mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    return Vector3(std::cos(a) * radius, y, std::sin(a) * radius);
  };
  for (int i = 0; i < sides; ++i) {
    Vector3 b0 = Rim(i, 0), b1 = Rim(i + 1, 0), t0 = Rim(i, height), t1 = Rim(i + 1, height);
    Quad(v, n, uv, t, b1, t1, t0, b0);
    // Caps as fans of flat triangles.
    for (auto [c, p, q, up] : {std::tuple{Vector3(0, height, 0), t0, t1, 1.0f}, std::tuple{Vector3(0, 0, 0), b1, b0, -1.0f}}) {
      uint32_t base = static_cast<uint32_t>(v.size());
      v.insert(v.end(), {c, p, q});
      Vector3 nn(0, up, 0);
      n.insert(n.end(), {nn, nn, nn});
      uv.insert(uv.end(), {{0.5f, 0.5f}, {0, 1}, {1, 1}});
      Vector3 face = Cross(p - c, q - c);
      // The winding is chosen by testing against the cap normal. With 4 sides and radius 1, the
      // first top triangle has a face of (0, -1, 0) against +y, so its last two indices swap.
      if (Dot(face, nn) >= 0)
        t.insert(t.end(), {base, base + 1, base + 2});
      else
        t.insert(t.end(), {base, base + 2, base + 1});
    }
  }
  return Finish("Cylinder", std::move(v), std::move(n), std::move(uv), std::move(t));
}

std::shared_ptr<Mesh> CreateSphereMesh(float radius, int subdivisions) {
  std::vector<std::array<Vector3, 3>> tris;
  Vector3 px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
  // An octahedron of 8 unit-length corners' triangles; each subdivision multiplies the count by 4,
  // so 2 give 128. Zero or less leaves the octahedron.
  tris = {{py, pz, px}, {py, px, nz}, {py, nz, nx}, {py, nx, pz}, {ny, px, pz}, {ny, nz, px}, {ny, nx, nz}, {ny, pz, nx}};
  for (int s = 0; s < subdivisions; ++s) {
    std::vector<std::array<Vector3, 3>> next;
    for (auto& [a, b, c] : tris) {
      // Normalising pushes the edge midpoints out onto the unit sphere; without it the subdivided
      // faces would stay flat. The radius is applied only after the last round.
      Vector3 ab = Normalize(a + b), bc = Normalize(b + c), ca = Normalize(c + a);
      next.push_back({a, ab, ca});
      next.push_back({ab, b, bc});
      next.push_back({ca, bc, c});
      next.push_back({ab, bc, ca});
    }
    // Replaced only after the loop, since a, b and c refer into the old list.
    tris = std::move(next);
  }
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  for (auto& [a, b, c] : tris) {
    Vector3 pa = a * radius, pb = b * radius, pc = c * radius;
    Vector3 normal = Normalize(Cross(pb - pa, pc - pa));
    // The corner sum points away from the centre, so a negative dot means the face looks inward.
    // Corners and normal must flip together to stay in agreement.
    if (Dot(normal, a + b + c) < 0) {
      std::swap(pb, pc);
      normal = -normal;
    }
    uint32_t base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {pa, pb, pc});
    n.insert(n.end(), {normal, normal, normal});
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}});
    t.insert(t.end(), {base, base + 1, base + 2});
  }
  return Finish("Sphere", std::move(v), std::move(n), std::move(uv), std::move(t));
}

}  // namespace engine
