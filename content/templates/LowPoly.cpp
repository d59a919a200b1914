/*
 * Generates vertex-coloured meshes and hangs them in the scene. The box, strip and cone builders
 * give each flat face its own vertices, since a shared corner could hold only one normal and one
 * colour. CombinedMesh bakes several meshes into one, and AddMeshPart shows a mesh with a white
 * material common to all parts, so the colour has to come from the vertices. Parts start out
 * static; AddFigurePart clears that for things that move.
 */
#include "content/templates/LowPoly.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/World.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace content {

namespace {
// A flat-shaded, vertex-coloured mesh from its pieces.
std::shared_ptr<Mesh> FlatMesh(const char* name, std::vector<Vector3> v, std::vector<Vector3> n, std::vector<Color> col,
                               std::vector<uint32_t> tris) {
  // The vertex, normal and colour lists run in parallel, one entry per vertex, and the triangles
  // index into them, so the vertices are set first.
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetColors(std::move(col));
  mesh->SetTriangles(std::move(tris), 0);
  return mesh;  // SetVertices already computed the bounds
}
}  // namespace

std::shared_ptr<Mesh> BoxMesh(const Vector3& size, const Color& color) {
  Vector3 h{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
  // Each face: outward normal and its four corners, clockwise seen from outside.
  struct Face {
    Vector3 n;
    std::array<Vector3, 4> c;
  };
  // The top has to stay first: StripMesh cuts off the first 4 vertices and 6 indices to replace
  // that face.
  const std::array<Face, 6> faces = {{
      {{0, 1, 0}, {{{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}}}},
      {{0, -1, 0}, {{{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}}}},
      {{1, 0, 0}, {{{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}}}},
      {{-1, 0, 0}, {{{-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}}}},
      {{0, 0, 1}, {{{h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}}}},
      {{0, 0, -1}, {{{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}}}},
  }};
  std::vector<Vector3> v, n;
  std::vector<Color> col;
  std::vector<uint32_t> tris;
  for (const Face& f : faces) {
    // Index of this face's first corner. The second face starts at 4, so its triangles are 4, 5, 6
    // and 4, 6, 7.
    uint32_t base = static_cast<uint32_t>(v.size());
    // Top faces a little lighter so the silhouette reads under flat light.
    float shade = f.n.y > 0 ? 1.0f : (f.n.y < 0 ? 0.55f : 0.8f);
    for (const Vector3& c : f.c) {
      v.push_back(c);
      n.push_back(f.n);
      col.push_back({color.r * shade, color.g * shade, color.b * shade, color.a});
    }
    // Two triangles split the face along the diagonal from corner 0 to corner 2, both keeping the
    // corners' clockwise order.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) tris.push_back(base + i);
  }
  return FlatMesh("Box", std::move(v), std::move(n), std::move(col), std::move(tris));
}

std::shared_ptr<Mesh> StripMesh(const Vector3& size, const Color& color, const Color& endColor, float fade) {
  auto box = BoxMesh(size, color);
  // The box's first face is its top (4 corners, 6 indices): keep the rest, lay the top anew.
  std::vector<Vector3> v(box->vertices().begin() + 4, box->vertices().end());
  std::vector<Vector3> n(box->normals().begin() + 4, box->normals().end());
  std::vector<Color> col(box->colors().begin() + 4, box->colors().end());
  std::vector<uint32_t> tris;
  const auto& old = box->GetTriangles(0);
  // Four vertices were dropped from the front, so the remaining indices move down by 4: old vertex
  // 4 is now 0.
  for (size_t i = 6; i < old.size(); ++i) tris.push_back(old[i] - 4);
  const Vector3 h{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
  // Limiting the fade to half the length keeps the cuts in order. A strip 10 long with fade 2 is
  // cut at -5, -3, 3 and 5; a fade of 8 becomes 5, and the middle band shrinks to nothing.
  fade = std::clamp(fade, 0.0f, h.z);
  const float z[4] = {-h.z, -h.z + fade, h.z - fade, h.z};
  const Color c[4] = {endColor, color, color, endColor};
  for (int band = 0; band < 3; ++band) {
    uint32_t base = static_cast<uint32_t>(v.size());
    // Clockwise seen from above, like the box's top.
    const Vector3 corners[4] = {{-h.x, h.y, z[band]}, {-h.x, h.y, z[band + 1]}, {h.x, h.y, z[band + 1]},
                                {h.x, h.y, z[band]}};
    // Corners 0 and 3 lie on the band's near edge, 1 and 2 on its far edge. The colours go in
    // unshaded, as BoxMesh does for a top.
    const Color cornerColors[4] = {c[band], c[band + 1], c[band + 1], c[band]};
    for (int k = 0; k < 4; ++k) {
      v.push_back(corners[k]);
      n.push_back(vec3::up);
      col.push_back(cornerColors[k]);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) tris.push_back(base + i);
  }
  return FlatMesh("Strip", std::move(v), std::move(n), std::move(col), std::move(tris));
}

// Builds only the sloping sides, so the cone is open underneath. Each side has three vertices of
// its own, 15 for a five-sided horn, and fewer than three sides enclose nothing.
std::shared_ptr<Mesh> ConeMesh(float radius, float height, int sides, const Color& base, const Color& tip) {
  std::vector<Vector3> v, n;
  std::vector<Color> col;
  std::vector<uint32_t> tris;
  const float kTau = 6.2831853f;
  for (int i = 0; i < sides; ++i) {
    // Corners start at +z and go round towards +x: with four sides they fall at 0, 90, 180 and 270
    // degrees. The last side ends at a full turn and so meets the first.
    float a0 = kTau * static_cast<float>(i) / static_cast<float>(sides);
    float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(sides);
    Vector3 p0{radius * std::sin(a0), 0, radius * std::cos(a0)};
    Vector3 p1{radius * std::sin(a1), 0, radius * std::cos(a1)};
    Vector3 top{0, height, 0};
    // Wound like the box faces: the cross of the first two edges points outward.
    Vector3 normal = Normalize(Cross(p1 - p0, top - p0));
    uint32_t base0 = static_cast<uint32_t>(v.size());
    for (const Vector3& p : {p0, p1, top}) {
      v.push_back(p);
      n.push_back(normal);
    }
    col.push_back(base);
    col.push_back(base);
    col.push_back(tip);
    for (uint32_t k : {0u, 1u, 2u}) tris.push_back(base0 + k);
  }
  return FlatMesh("Cone", std::move(v), std::move(n), std::move(col), std::move(tris));
}

std::shared_ptr<Mesh> CombinedMesh(const char* name, std::span<const MeshPiece> pieces) {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<Color> c;
  // Starts with one submesh, so an empty list of pieces still gives a mesh with one empty submesh.
  std::vector<std::vector<uint32_t>> tris(1);
  for (const MeshPiece& p : pieces) {
    const uint32_t base = static_cast<uint32_t>(v.size());
    const Mesh& m = *p.mesh;
    for (size_t i = 0; i < m.vertices().size(); ++i) {
      v.push_back(p.at + p.rotation * (m.vertices()[i] * p.scale));
      // Normals scale by the inverse, so they stay square to a stretched face.
      const Vector3 normal = i < m.normals().size() ? m.normals()[i] : Vector3(0, 0, 0);
      // With x stretched by 2, a normal along (1, 1, 0) becomes (0.5, 1, 0) before normalising. No
      // scale component may be zero, because of the division, and a single negative one would
      // mirror the piece while its triangles keep their order, turning them inside out.
      n.push_back(Normalize(p.rotation * (normal / p.scale)));
      uv.push_back(i < m.uv().size() ? m.uv()[i] : Vector2(0, 0));
      // The tint is a fallback, not a multiplier: a BoxMesh piece brings its own colours and
      // ignores it.
      c.push_back(i < m.colors().size() ? m.colors()[i] : p.tint);
    }
    // Grows to the highest submesh named. Pieces in 0 and 2 give three submeshes, with 1 left
    // empty, so material slots keep their numbers.
    if (tris.size() <= static_cast<size_t>(p.submesh)) tris.resize(static_cast<size_t>(p.submesh) + 1);
    // Each piece numbers its vertices from 0; adding base points them at its copies in the
    // combined list.
    for (uint32_t t : m.triangles()) tris[static_cast<size_t>(p.submesh)].push_back(base + t);
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetUVs(std::move(uv));
  mesh->SetColors(std::move(c));
  // The count comes first, so that the loop below fills submeshes that exist.
  mesh->SetSubMeshCount(static_cast<int>(tris.size()));
  for (size_t i = 0; i < tris.size(); ++i) mesh->SetTriangles(std::move(tris[i]), static_cast<int>(i));
  return mesh;
}

GameObject* AddMeshPart(World& world, Transform& parent, const char* name, std::shared_ptr<Mesh> mesh,
                        const Vector3& localPosition) {
  GameObject* go = world.CreateObject(name, &parent);
  go->transform().SetLocalPosition(localPosition);
  // Static is the default here, so a caller whose part moves has to clear it on the returned
  // object.
  go->SetStatic(true);
  go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  // One white lit material for every part: the vertex colours carry the palette unmuted.
  static const std::shared_ptr<Material> kWhite = [] {
    // Runs once, on the first call, and the material is then kept for the whole run. Changing it
    // through one part would change all parts that still use it.
    auto m = std::make_shared<Material>("Lit");
    m->SetColor(Color::White());
    m->SetFloat("_RimStrength", 0.6f);
    return m;
  }();
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(kWhite);
  return go;
}

// The position is the pivot in the parent's space, and the returned transform can be the parent of
// the next joint or part.
Transform& AddJoint(World& world, Transform& parent, const char* name, const Vector3& localPosition) {
  GameObject* go = world.CreateObject(name, &parent);
  go->transform().SetLocalPosition(localPosition);
  return go->transform();
}

// localPosition places the box's centre, so a limb that should swing from its top goes half its
// length below the joint: 0.84 long, y -0.42.
GameObject* AddFigurePart(World& world, Transform& joint, const char* name, const Vector3& size, const Color& color,
                          const Vector3& localPosition) {
  GameObject* go = AddMeshPart(world, joint, name, BoxMesh(size, color), localPosition);
  go->SetStatic(false);  // figures move; only scenery feeds the navigation mesh
  return go;
}

}  // namespace content
