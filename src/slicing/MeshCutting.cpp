/*
 * Replaces an object with pieces of its mesh, cut by random planes. DestroyMesh copies the mesh
 * into a first PartMesh, and each pass runs every piece through GenerateMesh twice, once for each
 * side of one plane. The cutter reports triangles and cap edges to a PartMeshSink, which adds them
 * to the new piece; AddEdge closes the cut with a fan. A PartMesh grows in its underscored lists
 * and is read from its arrays, so FillArrays must run between the two. The last pieces become
 * objects with their own mesh, collider and body.
 */
#include "src/slicing/MeshCutting.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/geometry/HullPoints.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/presentation/AutoDestroy.h"

using namespace engine;

engine::Action<> MeshCutting::BoxCutAction;

namespace {

// into = values, padded with fill (or cut) to count.
template <class T>
void AssignFilled(std::vector<T>& into, const std::vector<T>& values, size_t count, const T& fill) {
  // With two values and a count of 4, both are copied and two fills follow; with six values, the
  // last two are dropped.
  into.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), count)));
  into.resize(count, fill);
}

// The storage of pieces that live only through one cut (the whole mesh, every pass's pieces
// until the next pass or their meshes are made), kept for the next cut of this thread: fresh
// memory, page faults mostly, is the larger part of a large cut's cost.
thread_local std::vector<MeshCutting::PartMesh> spareParts;

// A part taken from the store was reset when it was put there, so it is empty but may still own
// storage; with nothing stored, a new part is made.
MeshCutting::PartMesh TakeSparePart() {
  if (spareParts.empty()) return {};
  MeshCutting::PartMesh part = std::move(spareParts.back());
  spareParts.pop_back();
  return part;
}

void KeepSpareParts(std::vector<MeshCutting::PartMesh>& parts) {
  for (MeshCutting::PartMesh& p : parts) {
    // Reset comes before the move, so TakeSparePart can hand the part out without clearing it.
    p.Reset();
    spareParts.push_back(std::move(p));
  }
  parts.clear();
}

}  // namespace

// One side of a cut, written through the piece's own operations.
class MeshCutting::PartMeshSink : public CutSink {
 public:
  // The sink only refers to the cutter and the part, so both must outlive it. The fan's state
  // lives in the cutter, not here, so two sinks of one cutter must not take edges in the same cut.
  PartMeshSink(MeshCutting& cutter, PartMesh& part) : cutter_(cutter), part_(part) {}
  // Each submesh starts its own fan; without this, its first edge would be joined to the previous
  // submesh's anchor.
  void BeginSubmesh(int) override { cutter_.edgeSet = false; }
  void AddTriangle(int submesh, const CutVertex& a, const CutVertex& b, const CutVertex& c) override {
    part_.AddTriangle(submesh, a.position, b.position, c.position, a.normal, b.normal, c.normal, a.uv, b.uv, c.uv,
                      a.color, b.color, c.color);
  }
  void AddCapEdge(int submesh, const Vector3& capNormal, const CutVertex& p, const CutVertex& q) override {
    cutter_.AddEdge(submesh, part_, capNormal, p.position, q.position, p.uv, q.uv, p.color, q.color);
  }
  void AddWholeRange(int submesh, const CutSource& source, uint32_t first, uint32_t count) override {
    part_.AddTriangles(submesh, source, first, count);
  }

 private:
  MeshCutting& cutter_;
  PartMesh& part_;
};

void MeshCutting::PartMesh::AddTriangle(int submesh, Vector3 vert1, Vector3 vert2, Vector3 vert3, Vector3 normal1,
                                        Vector3 normal2, Vector3 normal3, Vector2 uv1, Vector2 uv2, Vector2 uv3,
                                        Color color1, Color color2, Color color3) {
  // A negative submesh is ignored. A number past the end adds empty lists up to it, so submesh 2
  // in a part with none makes three lists and the numbering still follows the source.
  if (submesh < 0) return;
  while (_Triangles.size() <= static_cast<size_t>(submesh)) _Triangles.emplace_back();
  std::vector<uint32_t>& indices = _Triangles[static_cast<size_t>(submesh)];
  // Corners are never shared: every triangle brings three vertices of its own. In a part that
  // holds 6 vertices, the new indices are 6, 7 and 8, and the normals, UVs and colours appended
  // below land at the same positions.
  for (const Vector3& v : {vert1, vert2, vert3}) {
    indices.push_back(static_cast<uint32_t>(_Verticies.size()));
    _Verticies.push_back(v);
    boundsMin_ = glm::min(boundsMin_, v);
    boundsMax_ = glm::max(boundsMax_, v);
  }
  _Normals.insert(_Normals.end(), {normal1, normal2, normal3});
  _UVs.insert(_UVs.end(), {uv1, uv2, uv3});
  _Colors.insert(_Colors.end(), {color1, color2, color3});
  Bounds.SetMinMax(boundsMin_, boundsMax_);
}

void MeshCutting::PartMesh::AddTriangles(int submesh, const CutSource& source, uint32_t first, uint32_t count) {
  if (submesh < 0 || count == 0) return;
  while (_Triangles.size() <= static_cast<size_t>(submesh)) _Triangles.emplace_back();
  // The range is a run of consecutive source vertices, copied in bulk; the bounds then grow once
  // over the same run instead of corner by corner.
  AppendRange(source, first, count, _Triangles[static_cast<size_t>(submesh)], _Verticies, _Normals, _UVs, _Colors);
  GrowBounds(source.vertices.data() + first, count, boundsMin_, boundsMax_);
  Bounds.SetMinMax(boundsMin_, boundsMax_);
}

void MeshCutting::PartMesh::Reset() {
  // The lists take the arrays' storage back, so the next piece fills them without growing.
  _Verticies.swap(Vertices);
  _Normals.swap(Normals);
  _UVs.swap(UV);
  _Colors.swap(Colors);
  for (auto* v : {&_Verticies, &Vertices, &_Normals, &Normals}) v->clear();
  _UVs.clear();
  UV.clear();
  _Colors.clear();
  Colors.clear();
  _Triangles.swap(Triangles);
  // The index lists are emptied but not removed, so their storage is reused too.
  for (auto& t : _Triangles) t.clear();
  Triangles.clear();
  PartObject = {};
  Bounds = engine::Bounds();
  // After a reset the running box starts as the origin and grows from there: vertices between 2
  // and 3 in x give a box from 0 to 3.
  boundsMin_ = boundsMax_ = Vector3(0, 0, 0);
}

// Call this once per filling: a second call would swap the full arrays back into the lists and
// then clear them.
void MeshCutting::PartMesh::FillArrays() {
  // The arrays take the lists' storage: nothing reads the lists afterwards, and a cut's memory
  // is most of its cost.
  Vertices.swap(_Verticies);
  Normals.swap(_Normals);
  UV.swap(_UVs);
  Colors.swap(_Colors);
  Triangles.swap(_Triangles);
  _Verticies.clear();
  _Normals.clear();
  _UVs.clear();
  _Colors.clear();
  _Triangles.clear();
}

void MeshCutting::PartMesh::MakePartObject(MeshCutting& original) {
  World& world = original.world();
  GameObject* piece = world.CreateObject(original.name());
  Transform& from = original.transform();
  // The piece takes the original's place because its vertices are still in the original's local
  // space.
  piece->transform().SetPositionAndRotation(from.position(), from.rotation());
  piece->transform().SetLocalScale(from.localScale());
  PartObject = piece;

  auto* sourceFilter = original.GetComponent<MeshFilter>();
  auto mesh = std::make_shared<Mesh>();
  if (sourceFilter && sourceFilter->sharedMesh()) mesh->name = sourceFilter->sharedMesh()->name;
  // Copies of exactly the piece's size: the piece's own storage goes back for the next cut.
  mesh->SetVertices(Vertices);
  mesh->SetNormals(Normals);
  mesh->SetUVs(UV);
  mesh->SetColors(Colors);
  mesh->SetSubMeshCount(static_cast<int>(Triangles.size()));
  for (size_t i = 0; i < Triangles.size(); ++i) mesh->SetTriangles(Triangles[i], static_cast<int>(i));
  // Replaces the running box with the mesh's own; DestroyMesh takes the direction of the push from
  // it.
  Bounds = mesh->bounds();

  auto* renderer = piece->AddComponent<MeshRenderer>();
  if (auto* sourceRenderer = original.GetComponent<MeshRenderer>())
    renderer->SetSharedMaterials(sourceRenderer->sharedMaterials());
  piece->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  // The collider's hull is made of at most kMaxHullPoints extreme vertices, so a piece of any
  // size costs the physics step the same.
  auto hull = std::make_shared<Mesh>();
  std::vector<Vector3> hullPoints;
  ReduceToHullPoints(mesh->vertices(), hullPoints);
  hull->SetVertices(std::move(hullPoints));
  piece->AddComponent<MeshCollider>()->SetSharedMesh(std::move(hull));
  piece->AddComponent<Rigidbody>();
  piece->AddComponent<AutoDestroy>()->waitTime = kPieceLifetime;
}

void MeshCutting::RaiseBoxCutAction(const GameObject& box) {
  box.world().trace().Emit("boxcut", {{"object", box.name()}});
  // The trace record above is written whether or not a handler is subscribed.
  if (BoxCutAction.HasHandlers()) BoxCutAction.Invoke();
}

// Cuts this object and destroys it. The pieces read its name, transform and materials, so they are
// made before the destruction is requested.
void MeshCutting::DestroyMesh() {
  const auto began = std::chrono::steady_clock::now();
  if (CompareTag("Box")) {
    transform().SetParent(nullptr);
    Debug::Log("In Box MeshCutting");
    RaiseBoxCutAction(gameObject());
  }
  gameObject().SetStatic(false);

  // The first piece is the whole mesh; missing normals and UVs read as zeros.
  PartMesh first = TakeSparePart();
  auto* filter = GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
  if (mesh) {
    const size_t n = mesh->vertices().size();
    first.Vertices.assign(mesh->vertices().begin(), mesh->vertices().end());
    // One index addresses vertex, normal, UV and colour alike, so the lists are brought to the
    // vertex count. Missing colours become white.
    AssignFilled(first.Normals, mesh->normals(), n, Vector3(0, 0, 0));
    AssignFilled(first.UV, mesh->uv(), n, Vector2(0, 0));
    AssignFilled(first.Colors, mesh->colors(), n, Color::White());
    first.Triangles.resize(static_cast<size_t>(mesh->subMeshCount()));
    for (int i = 0; i < mesh->subMeshCount(); ++i) {
      const auto& tris = mesh->GetTriangles(i);
      first.Triangles[static_cast<size_t>(i)].assign(tris.begin(), tris.end());
    }
    first.Bounds = mesh->bounds();
  } else {
    Debug::LogWarningOnce("slicing:nomesh:" + name(), "slicing", name() + " has no mesh to cut; its pieces are empty");
  }

  // Each pass doubles the number of pieces: 3 passes give 8. The cap keeps that growth bounded;
  // with zero or fewer passes the loop is skipped and the whole mesh becomes the single piece.
  int passes = CutCascades;
  if (passes > kMaxCutCascades) {
    Debug::LogWarningOnce("slicing:cascades:" + name(), "slicing",
                          name() + ": CutCascades " + std::to_string(CutCascades) + " is more than " +
                              std::to_string(kMaxCutCascades) + "; cutting " + std::to_string(kMaxCutCascades) +
                              " times");
    passes = kMaxCutCascades;
  }
  std::vector<PartMesh> parts;
  parts.push_back(std::move(first));
  std::vector<PartMesh> next;
  Rng& random = world().random();
  for (int pass = 0; pass < passes; ++pass) {
    for (const PartMesh& piece : parts) {
      // The box is a copy, enlarged so that even a flat piece leaves a range to draw from on its
      // thin axis. The point can therefore fall outside the piece, and a plane that misses it
      // leaves one half empty.
      Bounds box = piece.Bounds;
      box.Expand(0.5f);
      const Vector3 normal = random.onUnitSphere();
      const Vector3 lo = box.min(), hi = box.max();
      // Drawn in separate statements because the order of evaluation of function arguments is not
      // fixed; this way the same random state gives the same cut.
      const float x = random.Range(lo.x, hi.x);
      const float y = random.Range(lo.y, hi.y);
      const float z = random.Range(lo.z, hi.z);
      const Plane plane(normal, Vector3(x, y, z));
      // Both calls must use the same plane, or the halves would overlap or leave a gap.
      next.push_back(GenerateMesh(piece, plane, true));
      next.push_back(GenerateMesh(piece, plane, false));
    }
    // This also empties the list, so after the swap next is empty and the following pass does not
    // mix old pieces with new ones.
    KeepSpareParts(parts);
    parts.swap(next);
  }

  Json triangles = Json::array();
  const Vector3 pivot = transform().position();
  for (PartMesh& piece : parts) {
    size_t count = 0;
    for (const auto& t : piece.Triangles) count += t.size() / 3;
    triangles.push_back(count);
    // Must come before the push: it creates the body that receives the force and refreshes Bounds.
    piece.MakePartObject(*this);
    // The centre is in the mesh's own units and is used as a world direction unchanged.
    piece.PartObject->GetComponent<Rigidbody>()->AddForceAtPosition(piece.Bounds.center * ExplodeForce, pivot);
  }
  Destroy(&gameObject());
  // Counted now, because the next call empties the list.
  const size_t pieces = parts.size();
  KeepSpareParts(parts);

  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
  world().trace().Emit("cut", {{"object", name()},
                               {"pieces", pieces},
                               {"triangles", std::move(triangles)},
                               {"wall", {{"micros", micros}}}});
}

// Builds the half of source on one side of the plane. The cutter gets a sink for that side and
// null for the other, so a full cut takes two calls.
MeshCutting::PartMesh MeshCutting::GenerateMesh(const PartMesh& source, const Plane& plane, bool left) {
  PartMesh part = TakeSparePart();
  // Room for the whole source: one side rarely needs more, and the lists never regrow mid-cut.
  const size_t room = source.Vertices.size();
  part._Verticies.reserve(room);
  part._Normals.reserve(room);
  part._UVs.reserve(room);
  part._Colors.reserve(room);
  PartMeshSink sink(*this, part);
  const CutSource from{source.Vertices, source.Normals, source.UV, source.Colors, source.Triangles};
  CutByPlane(from, plane, left ? &sink : nullptr, left ? nullptr : &sink);
  // Both the next pass and MakePartObject read the arrays, not the lists the sink has filled.
  part.FillArrays();
  return part;
}

// Closes the cut with a fan of triangles. The first edge after a BeginSubmesh only gives its first
// point as the anchor; every later edge forms a triangle with it. Edges A-B, B-C and C-D store A,
// then add ABC and ACD.
void MeshCutting::AddEdge(int subMesh, PartMesh& partMesh, Vector3 normal, Vector3 vertex1, Vector3 vertex2,
                          Vector2 uv1, Vector2 uv2, Color color1, Color color2) {
  if (!edgeSet) {
    edgeSet = true;
    edgeVertex = vertex1;
    edgeUV = uv1;
    edgeColor = color1;
    return;
  }
  edgePlane = Plane(edgeVertex, vertex1, vertex2);
  // The anchor lies on the triangle's plane, so a step along the cap's normal tells which way the
  // triangle faces. If it faces the other way, two corners are swapped to turn it towards that
  // normal.
  const bool up = edgePlane.GetSide(edgeVertex + normal);
  // The texture coordinates (and colours) keep their order when the corners swap.
  partMesh.AddTriangle(subMesh, edgeVertex, up ? vertex1 : vertex2, up ? vertex2 : vertex1, normal, normal, normal,
                       edgeUV, uv1, uv2, edgeColor, color1, color2);
}
