#pragma once
// Cutting triangle meshes with one plane. No renderer or physics needed: the slicer drives it
// and turns the pieces into objects.
//
// The rule, per submesh in order and per triangle in order:
//  - A corner is on the positive side when Dot(n, p) + d > 0 (strictly); a corner on the plane
//    belongs to the other side ("rest").
//  - A triangle with all corners on one side goes to that side unchanged.
//  - A split triangle: corner a is the one alone on its side, b and c follow it in winding
//    order. PB and PC are where the edges a->b and a->c cross the plane (the distance along
//    the unit edge direction, 0 when that direction is parallel to the plane); normals, UVs and
//    colours are interpolated with the edge factor clamped to 0..1. The side holding a gets
//    (a, PB, PC); the other gets (PB, b, c) and (PB, c, PC). Before those, each side is told
//    the segment (PB, PC) for its cap, with the cap normal facing out of it: -n for the
//    positive side, n for the rest.
//  - A side's cap is a fan per submesh (CutMesh below, and the slicer, build it): the first
//    segment of a submesh only sets the anchor, each later one adds the triangle (anchor, P, Q)
//    wound so that it faces along the cap normal (see CapFanKeepsOrder).
// Every triangle written has three vertices of its own (nothing is shared), so a piece's
// layout is predictable: a triangle kept whole is copied as it was, in the same submesh.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector.h"

namespace engine {

// One corner as the cut reads and writes it.
struct CutVertex {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 0, 0};
  Vector2 uv{0, 0};
  Color color = Color::White();
};

// The mesh to cut: parallel vertex arrays and one index list per submesh. Normals and UVs must
// be as long as the positions; colours may be empty (read as white). Indices must be in range
// (the caller builds the arrays; CutByPlane asserts it).
struct CutSource {
  std::span<const Vector3> vertices;
  std::span<const Vector3> normals;
  std::span<const Vector2> uv;
  std::span<const Color> colors;
  std::span<const std::vector<uint32_t>> submeshes;
};

// Receives one side of a cut.
class CutSink {
 public:
  virtual ~CutSink() = default;
  // Called once per source submesh, in order, before its triangles.
  virtual void BeginSubmesh(int submesh) = 0;
  virtual void AddTriangle(int submesh, const CutVertex& a, const CutVertex& b, const CutVertex& c) = 0;
  // The segment a split triangle leaves on the plane; capNormal faces out of this side.
  // Only position, uv and color of p and q are meaningful.
  virtual void AddCapEdge(int submesh, const Vector3& capNormal, const CutVertex& p, const CutVertex& q) = 0;
  // count source vertices from first on, read as count / 3 whole triangles in order (the
  // triangles of a flat mesh lie this way). The same as one AddTriangle each, which is what
  // this default does; a sink that can copy ranges says so by overriding it.
  virtual void AddWholeRange(int submesh, const CutSource& source, uint32_t first, uint32_t count);
};

// Cuts source by plane into the part on the positive side and the rest, in one pass. Either
// sink may be null to build only one side.
void CutByPlane(const CutSource& source, const Plane& plane, CutSink* positive, CutSink* rest);

// For a cap triangle (anchor, p, q): true when the plane through those three points has
// anchor + capNormal strictly on its positive side; the fan then keeps (anchor, p, q), otherwise
// it writes (anchor, q, p). A degenerate triangle gives false.
bool CapFanKeepsOrder(const Vector3& anchor, const Vector3& p, const Vector3& q, const Vector3& capNormal);

// Appends count source vertices from `first` on (white where the source has no colours) and
// their indices, numbered on from the vertices already there: a whole range of a cut kept in
// the layout CutMesh and the slicer's pieces use.
void AppendRange(const CutSource& source, uint32_t first, uint32_t count, std::vector<uint32_t>& indices,
                 std::vector<Vector3>& vertices, std::vector<Vector3>& normals, std::vector<Vector2>& uv,
                 std::vector<Color>& colors);

// min and max grown to hold count points.
void GrowBounds(const Vector3* points, size_t count, Vector3& min, Vector3& max);

// A ready piece with its own cap fan: the vertex arrays of one side, reusable from cut to cut
// (Clear keeps the storage).
class CutMesh : public CutSink {
 public:
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::vector<uint32_t>> triangles;  // per submesh; a submesh may stay empty
  // The box of the vertices and the origin, worked out when asked.
  Bounds bounds() const;

  void Clear();
  CutSource AsSource() const;

  void BeginSubmesh(int submesh) override;
  void AddTriangle(int submesh, const CutVertex& a, const CutVertex& b, const CutVertex& c) override;
  void AddCapEdge(int submesh, const Vector3& capNormal, const CutVertex& p, const CutVertex& q) override;
  void AddWholeRange(int submesh, const CutSource& source, uint32_t first, uint32_t count) override;

 private:
  std::vector<uint32_t>& Submesh(int submesh);
  std::vector<std::vector<uint32_t>> spareLists_;
  bool fanSet_ = false;
  CutVertex fanAnchor_;
};

}  // namespace engine
