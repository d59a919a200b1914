#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/geometry/HullPoints.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/PlaneCut.h"
#include "engine/geometry/Primitives.h"

using namespace engine;

namespace {

CutSource SourceOf(const Mesh& m, std::vector<std::vector<uint32_t>>& submeshes) {
  submeshes.clear();
  for (int i = 0; i < m.subMeshCount(); ++i) submeshes.push_back(m.GetTriangles(i));
  return {m.vertices(), m.normals(), m.uv(), m.colors(), submeshes};
}

Vector3 AreaVector(const CutMesh& m, int submesh, size_t firstTriangle, size_t endTriangle) {
  Vector3 sum(0);
  const auto& t = m.triangles[static_cast<size_t>(submesh)];
  for (size_t i = firstTriangle * 3; i < endTriangle * 3; i += 3)
    sum += Cross(m.vertices[t[i + 1]] - m.vertices[t[i]], m.vertices[t[i + 2]] - m.vertices[t[i]]) * 0.5f;
  return sum;
}

// Sum of the area vectors of the cap triangles (those whose normals are all the cap normal).
Vector3 CapAreaVector(const CutMesh& m, const Vector3& capNormal) {
  Vector3 sum(0);
  for (const auto& t : m.triangles)
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      if (!Equal(m.normals[t[i]], capNormal) || !Equal(m.normals[t[i + 1]], capNormal)) continue;
      sum += Cross(m.vertices[t[i + 1]] - m.vertices[t[i]], m.vertices[t[i + 2]] - m.vertices[t[i]]) * 0.5f;
    }
  return sum;
}

size_t TriangleCount(const CutMesh& m) {
  size_t n = 0;
  for (const auto& t : m.triangles) n += t.size() / 3;
  return n;
}

TEST(PlaneCutTest, APlaneThatMissesLeavesEveryTriangleUnchangedOnOneSide) {
  auto box = CreateBoxMesh({1, 1, 1});
  std::vector<std::vector<uint32_t>> subs;
  CutMesh above, below;
  CutByPlane(SourceOf(*box, subs), Plane({0, 1, 0}, {0, 3, 0}), &above, &below);
  EXPECT_EQ(TriangleCount(above), 0u);
  EXPECT_TRUE(above.vertices.empty());
  ASSERT_EQ(below.triangles.size(), 1u);
  const auto& src = box->GetTriangles(0);
  ASSERT_EQ(below.triangles[0].size(), src.size());
  for (size_t i = 0; i < src.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(below.triangles[0][i], i);  // three fresh vertices a triangle, in order
    EXPECT_EQ(below.vertices[i], box->vertices()[src[i]]);
    EXPECT_EQ(below.normals[i], box->normals()[src[i]]);
    EXPECT_EQ(below.uv[i], box->uv()[src[i]]);
    EXPECT_EQ(below.colors[i], Color::White());  // the source has no colours
  }
  // The bounds start at the origin and grow to hold the piece.
  EXPECT_TRUE(Equal(below.bounds().min(), {-0.5f, -0.5f, -0.5f}));
  EXPECT_TRUE(Equal(above.bounds().center, {0, 0, 0}));
}

TEST(PlaneCutTest, ACornerOnThePlaneBelongsToTheRest) {
  // One triangle with a corner exactly on y = 0 and two above: whole on the positive side.
  std::vector<Vector3> v = {{0, 0, 0}, {0, 1, 1}, {1, 1, 0}};
  std::vector<Vector3> n(3, Vector3(0, 0, 1));
  std::vector<Vector2> uv(3, Vector2(0));
  std::vector<std::vector<uint32_t>> subs = {{0, 1, 2}};
  CutMesh above, rest;
  CutByPlane({v, n, uv, {}, subs}, Plane({0, 1, 0}, {0, 0, 0}), &above, &rest);
  // The on-plane corner is "not positive", so the triangle is split at that corner: the rest
  // gets a sliver of zero area and the positive side the rest of it.
  EXPECT_EQ(TriangleCount(above), 2u);
  EXPECT_EQ(TriangleCount(rest), 1u);
  EXPECT_NEAR(Magnitude(AreaVector(rest, 0, 0, 1)), 0.0f, 1e-6f);
}

struct SplitCase {
  const char* name;
  Plane plane;
  float sectionArea;
};

// A closed, outward-wound convex mesh cut by a plane: each side is closed again, its cap has the
// section's area and faces out of the piece, and no triangle is lost.
TEST(PlaneCutTest, EachSideOfAConvexMeshIsClosedByACapOfTheSectionsArea) {
  const float r2 = std::sqrt(2.0f);
  const SplitCase cases[] = {
      {"level, off centre", Plane({0, 1, 0}, {0, 0.2f, 0}), 1.0f},
      {"diagonal through the centre", Plane(Vector3(1, 1, 0), {0, 0, 0}), r2},
      {"tilted the other way, through a side", Plane(Vector3(0, -1, 1), {0.3f, 0, 0}), r2},
  };
  auto box = CreateBoxMesh({1, 1, 1});
  std::vector<std::vector<uint32_t>> subs;
  CutMesh positive, rest;
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    positive.Clear();
    rest.Clear();
    CutByPlane(SourceOf(*box, subs), c.plane, &positive, &rest);
    for (CutMesh* side : {&positive, &rest}) {
      const Vector3 capNormal = side == &positive ? -c.plane.normal : c.plane.normal;
      const Vector3 cap = CapAreaVector(*side, capNormal);
      EXPECT_NEAR(Magnitude(cap), c.sectionArea, 1e-4f);
      EXPECT_GT(Dot(cap, capNormal), 0.0f);  // faces out of the piece
      // A closed surface's area vectors sum to zero.
      EXPECT_NEAR(Magnitude(AreaVector(*side, 0, 0, TriangleCount(*side))), 0.0f, 1e-4f);
    }
  }
}

TEST(PlaneCutTest, TheFirstCutTriangleOfEachSubmeshOnlyAnchorsTheCap) {
  // Two submeshes of two triangles each, both cut by y = 0: per side, one cap triangle a submesh.
  std::vector<Vector3> v = {{0, -1, 0}, {0, 1, 0}, {1, 1, 0}, {0, -1, 0}, {1, 1, 0}, {1, -1, 0},
                            {0, -1, 1}, {0, 1, 1}, {1, 1, 1}, {0, -1, 1}, {1, 1, 1}, {1, -1, 1}};
  std::vector<Vector3> n(v.size(), Vector3(0, 0, -1));
  std::vector<Vector2> uv(v.size(), Vector2(0.5f));
  std::vector<std::vector<uint32_t>> subs = {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}};
  CutMesh above, below;
  CutByPlane({v, n, uv, {}, subs}, Plane({0, 1, 0}, {0, 0, 0}), &above, &below);
  ASSERT_EQ(above.triangles.size(), 2u);
  // Above, per submesh: the first triangle (its lower corner alone below) gives two triangles
  // and only anchors the cap at its first crossing; the second (its upper corner alone) adds
  // the cap triangle, then its own (a, PB, PC).
  EXPECT_EQ(above.triangles[0].size(), 4u * 3u);
  EXPECT_EQ(above.triangles[1].size(), 4u * 3u);
  EXPECT_TRUE(Equal(above.vertices[above.triangles[0][6]], {0, 0, 0}));  // the anchor: first PB
  EXPECT_TRUE(Equal(above.vertices[above.triangles[1][6]], {0, 0, 1}));  // each submesh its own
  EXPECT_EQ(above.normals[above.triangles[0][6]], Vector3(0, -1, 0));
  // Below: (a, PB, PC) first, then the cap triangle facing up, then the two triangles.
  EXPECT_EQ(below.triangles[1].size(), 4u * 3u);
  EXPECT_EQ(below.normals[below.triangles[1][3]], Vector3(0, 1, 0));
  EXPECT_TRUE(Equal(below.vertices[below.triangles[1][3]], {0, 0, 1}));
}

TEST(PlaneCutTest, BadInputGivesNoTrianglesButStillOpensEverySubmesh) {
  struct CountingSink : CutSink {
    int submeshes = 0, triangles = 0;
    void BeginSubmesh(int) override { ++submeshes; }
    void AddTriangle(int, const CutVertex&, const CutVertex&, const CutVertex&) override { ++triangles; }
    void AddCapEdge(int, const Vector3&, const CutVertex&, const CutVertex&) override {}
  };
  std::vector<Vector3> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  std::vector<Vector3> n(3, Vector3(0));
  std::vector<Vector2> uv(3, Vector2(0));
  std::vector<std::vector<uint32_t>> outOfRange = {{0, 1, 7}, {0, 1}};
  CountingSink sink;
  CutByPlane({v, n, uv, {}, outOfRange}, Plane({0, 1, 0}, {0, -5, 0}), &sink, nullptr);
  EXPECT_EQ(sink.submeshes, 2);
  EXPECT_EQ(sink.triangles, 0);
  std::vector<Vector3> shortNormals(2, Vector3(0));
  std::vector<std::vector<uint32_t>> fine = {{0, 1, 2}};
  CutByPlane({v, shortNormals, uv, {}, fine}, Plane({0, 1, 0}, {0, -5, 0}), &sink, nullptr);
  EXPECT_EQ(sink.triangles, 0);
}

TEST(PlaneCutTest, AReusedPieceGivesTheSameResultAsAFreshOne) {
  auto sphere = CreateSphereMesh(1, 3);
  std::vector<std::vector<uint32_t>> subs;
  const CutSource src = SourceOf(*sphere, subs);
  CutMesh reused, fresh, ignored;
  CutByPlane(src, Plane({0, 1, 0}, {0, -0.3f, 0}), &reused, nullptr);
  reused.Clear();
  CutByPlane(src, Plane(Vector3(1, 0.2f, 0), {0.1f, 0, 0}), &reused, &ignored);
  CutByPlane(src, Plane(Vector3(1, 0.2f, 0), {0.1f, 0, 0}), &fresh, nullptr);
  EXPECT_EQ(reused.vertices, fresh.vertices);
  EXPECT_EQ(reused.triangles, fresh.triangles);
  EXPECT_EQ(reused.uv, fresh.uv);
}

TEST(HullPointsTest, KeepsAtMostTheAxisExtremesOfTheInput) {
  auto sphere = CreateSphereMesh(2, 4);  // thousands of vertices
  std::vector<Vector3> hull;
  ReduceToHullPoints(sphere->vertices(), hull);
  EXPECT_LE(hull.size(), static_cast<size_t>(kMaxHullPoints));
  EXPECT_GE(hull.size(), 6u);
  for (const Vector3& p : hull) EXPECT_NEAR(Magnitude(p), 2.0f, 1e-4f);  // points of the input
  bool top = false;
  for (const Vector3& p : hull) top = top || Equal(p, {0, 2, 0});
  EXPECT_TRUE(top);

  const std::vector<Vector3> odd = {{1, 1, 1}, {NAN, 0, 0}, {1, 1, 1}};
  ReduceToHullPoints(odd, hull);
  EXPECT_EQ(hull, std::vector<Vector3>{Vector3(1, 1, 1)});
  ReduceToHullPoints({}, hull);
  EXPECT_TRUE(hull.empty());
}

}  // namespace
