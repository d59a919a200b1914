/*
 * Splits an indexed triangle mesh along a plane and streams the two halves into sinks. CutByPlane
 * classifies the vertices once, then walks the triangles: runs of consecutive unsplit ones gather
 * in a PendingRange and go out as one block, while a crossing triangle is cut into one piece for
 * one side and two for the other. Pending blocks are flushed before anything else is sent, so each
 * sink sees its triangles in source order. CutMesh is a sink that stores its side in growing
 * arrays and closes the cut with a fan of cap triangles.
 */
#include "engine/geometry/PlaneCut.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>


namespace engine {

namespace {

// Reads the arrays unchecked, so lengths and index must have been tested before, as CutByPlane
// does.
CutVertex Corner(const CutSource& s, uint32_t i) {
  return {s.vertices[i], s.normals[i], s.uv[i], s.colors.empty() ? Color::White() : s.colors[i]};
}

// Where the edge from a towards b crosses the plane, with the attributes blended there: the
// distance along the edge's unit direction (0 when it is parallel to the plane, or too short to
// have one) over the edge's length, which is the signed distances' ratio.
CutVertex Crossing(const Plane& plane, const CutVertex& a, const CutVertex& b) {
  const float da = glm::dot(plane.normal, a.position) + plane.distance;
  const float db = glm::dot(plane.normal, b.position) + plane.distance;
  const Vector3 edge = b.position - a.position;
  const float towards = da - db;
  float t = 0;
  // With da = 3 and db = -1, towards is 4 and t is 0.75, three quarters of the way to b. When the
  // test fails t stays 0 and the crossing falls on a.
  if (glm::dot(edge, edge) >= kNormalizeEpsilon * kNormalizeEpsilon && std::fabs(towards) > 1e-12f)
    t = std::clamp(da / towards, 0.0f, 1.0f);
  const Color& ca = a.color;
  const Color& cb = b.color;
  return {a.position + edge * t, a.normal + (b.normal - a.normal) * t, a.uv + (b.uv - a.uv) * t,
          {ca.r + (cb.r - ca.r) * t, ca.g + (cb.g - ca.g) * t, ca.b + (cb.b - ca.b) * t, ca.a + (cb.a - ca.a) * t}};
}

}  // namespace

void CutSink::AddWholeRange(int submesh, const CutSource& source, uint32_t first, uint32_t count) {
  for (uint32_t i = first; i + 2 < first + count; i += 3)
    AddTriangle(submesh, Corner(source, i), Corner(source, i + 1), Corner(source, i + 2));
}

namespace {

// Whole triangles waiting to go to one side as a single range of source vertices.
struct PendingRange {
  CutSink* sink = nullptr;
  uint32_t first = 0, count = 0;
  void Flush(int submesh, const CutSource& source) {
    if (count) sink->AddWholeRange(submesh, source, first, count);
    count = 0;
  }
  // Extends the range when the n vertices from a follow it; otherwise starts a new one.
  void Add(int submesh, const CutSource& source, uint32_t a, uint32_t n) {
    // With first 6 and count 3 pending, a = 9 extends the range to 6 vertices, while a = 12 sends
    // the old range and starts another.
    if (count && first + count == a) {
      count += n;
      return;
    }
    Flush(submesh, source);
    first = a;
    count = n;
  }
};

}  // namespace

void CutByPlane(const CutSource& source, const Plane& plane, CutSink* positive, CutSink* rest) {
  const size_t vertexCount = source.vertices.size();
  const bool complete = source.normals.size() == vertexCount && source.uv.size() == vertexCount &&
                        (source.colors.empty() || source.colors.size() == vertexCount);
  const int submeshCount = static_cast<int>(source.submeshes.size());
  // Every vertex's side first, in one tight pass (reused storage, one buffer a thread).
  thread_local std::vector<uint32_t> side;
  // Old values may survive the resize; the loop below overwrites each entry before it is read.
  side.resize(vertexCount);
  if (vertexCount) {
    // Relies on Vector3 being exactly three packed floats.
    const float* f = reinterpret_cast<const float*>(source.vertices.data());  // x y z, x y z, ...
    const float nx = plane.normal.x, ny = plane.normal.y, nz = plane.normal.z, d = plane.distance;
    uint32_t* out = side.data();
    // Stores 1 or 0, which the run test further down adds up. A NaN distance compares false and
    // counts as not above.
    for (size_t i = 0; i < vertexCount; ++i) out[i] = nx * f[3 * i] + ny * f[3 * i + 1] + nz * f[3 * i + 2] + d > 0.0f;
  }
  auto above = [&](uint32_t i) { return side[i] != 0; };
  for (int sub = 0; sub < submeshCount; ++sub) {
    if (positive) positive->BeginSubmesh(sub);
    if (rest) rest->BeginSubmesh(sub);
    if (!complete) continue;  // mismatched arrays: nothing is read out of range
    PendingRange pending[2] = {{positive}, {rest}};
    const std::vector<uint32_t>& tris = source.submeshes[static_cast<size_t>(sub)];
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const uint32_t t[3] = {tris[i], tris[i + 1], tris[i + 2]};
      if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount) continue;
      const bool up[3] = {above(t[0]), above(t[1]), above(t[2])};
      const int count = int(up[0]) + int(up[1]) + int(up[2]);
      if (count == 3 || count == 0) {
        PendingRange& p = pending[count == 3 ? 0 : 1];
        // Scattered indices cannot be described as a range of source vertices, so such a triangle
        // is sent by itself.
        if (t[1] != t[0] + 1 || t[2] != t[0] + 2) {
          if (!p.sink) continue;
          // The waiting range came earlier in the source and must reach the sink first.
          p.Flush(sub, source);
          p.sink->AddTriangle(sub, Corner(source, t[0]), Corner(source, t[1]), Corner(source, t[2]));
          continue;
        }
        // A flat mesh's triangles follow each other: take every following one on the same side
        // at once.
        uint32_t next = t[0] + 3;
        size_t j = i + 3;
        // Three side flags add up to count (0 or 3) only when all three corners match this side.
        // The bound on next + 2 has to come before the side reads.
        while (j + 2 < tris.size() && tris[j] == next && tris[j + 1] == next + 1 && tris[j + 2] == next + 2 &&
               next + 2 < vertexCount && side[next] + side[next + 1] + side[next + 2] == static_cast<uint32_t>(count)) {
          next += 3;
          j += 3;
        }
        // Starting at vertex 6 with two followers, next ends at 15 and 9 vertices are added.
        // Without a sink the run is still stepped over.
        if (p.sink) p.Add(sub, source, t[0], next - t[0]);
        // The loop's own i += 3 then lands on j, the first triangle outside the run.
        i = j - 3;
        continue;
      }
      // The corner alone on its side, then the other two in winding order.
      const int s = up[1] == up[2] ? 0 : (up[0] == up[2] ? 1 : 2);
      const CutVertex a = Corner(source, t[s]);
      const CutVertex b = Corner(source, t[(s + 1) % 3]);
      const CutVertex c = Corner(source, t[(s + 2) % 3]);
      const CutVertex pb = Crossing(plane, a, b);
      const CutVertex pc = Crossing(plane, a, c);
      for (int k = 0; k < 2; ++k) {
        CutSink* sink = pending[k].sink;
        if (!sink) continue;
        pending[k].Flush(sub, source);
        const bool isPositive = k == 0;
        sink->AddCapEdge(sub, isPositive ? -plane.normal : plane.normal, pb, pc);
        if (up[s] == isPositive) {
          sink->AddTriangle(sub, a, pb, pc);
        } else {
          // The remaining quad pb, b, c, pc is split along the diagonal from pb to c, so both
          // halves keep the source winding.
          sink->AddTriangle(sub, pb, b, c);
          sink->AddTriangle(sub, pb, c, pc);
        }
      }
    }
    // Ranges are sent under the current submesh index, so none may stay pending into the next one.
    for (PendingRange& p : pending)
      if (p.sink) p.Flush(sub, source);
  }
}

bool CapFanKeepsOrder(const Vector3& anchor, const Vector3& p, const Vector3& q, const Vector3& capNormal) {
  // The plane through the three points, unnormalised: only the side of anchor + capNormal counts.
  const Vector3 face = glm::cross(p - anchor, q - anchor);
  // Squared length is compared with squared epsilon, which needs no root. For anchor (0,0,0), p
  // (1,0,0) and q (0,1,0), face is (0,0,1): a cap normal of +z keeps the order and -z swaps it.
  return glm::dot(face, face) >= kNormalizeEpsilon * kNormalizeEpsilon && glm::dot(face, capNormal) > 0;
}

void CutMesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  // The index lists keep their storage for the next cut.
  for (auto& t : triangles) {
    t.clear();
    spareLists_.push_back(std::move(t));
  }
  triangles.clear();
  fanSet_ = false;
}

Bounds CutMesh::bounds() const {
  // Because the box starts at the origin, points at x = 2 and x = 3 give a range of 0 to 3, and no
  // points give a zero-size box.
  Vector3 lo(0, 0, 0), hi(0, 0, 0);
  GrowBounds(vertices.data(), vertices.size(), lo, hi);
  Bounds b;
  b.SetMinMax(lo, hi);
  return b;
}

// The result only views this mesh's vectors, so adding triangles or calling Clear makes it stale.
CutSource CutMesh::AsSource() const { return {vertices, normals, uv, colors, triangles}; }

// Each submesh has its own fan, so the last anchor must not carry over.
void CutMesh::BeginSubmesh(int) { fanSet_ = false; }

std::vector<uint32_t>& CutMesh::Submesh(int submesh) {
  // Also creates lists for skipped submeshes. The returned reference holds only until triangles
  // grows again.
  while (triangles.size() <= static_cast<size_t>(submesh)) {
    if (spareLists_.empty()) {
      triangles.emplace_back();
    } else {
      triangles.push_back(std::move(spareLists_.back()));
      spareLists_.pop_back();
    }
  }
  return triangles[static_cast<size_t>(submesh)];
}

void CutMesh::AddTriangle(int submesh, const CutVertex& a, const CutVertex& b, const CutVertex& c) {
  std::vector<uint32_t>& indices = Submesh(submesh);
  // With 12 vertices present, the new indices are 12, 13 and 14.
  const size_t at = vertices.size();
  for (uint32_t k = 0; k < 3; ++k) indices.push_back(static_cast<uint32_t>(at) + k);
  vertices.resize(at + 3);
  normals.resize(at + 3);
  uv.resize(at + 3);
  colors.resize(at + 3);
  size_t i = at;
  for (const CutVertex* v : {&a, &b, &c}) {
    vertices[i] = v->position;
    normals[i] = v->normal;
    uv[i] = v->uv;
    colors[i] = v->color;
    ++i;
  }
}

void CutMesh::AddCapEdge(int submesh, const Vector3& capNormal, const CutVertex& p, const CutVertex& q) {
  // The first segment only gives its p as anchor, so n segments make n - 1 triangles.
  if (!fanSet_) {
    fanSet_ = true;
    fanAnchor_ = p;
    return;
  }
  const bool keep = CapFanKeepsOrder(fanAnchor_.position, p.position, q.position, capNormal);
  const CutVertex& second = keep ? p : q;
  const CutVertex& third = keep ? q : p;
  // UVs and colours stay in segment order when the corners swap.
  AddTriangle(submesh, {fanAnchor_.position, capNormal, fanAnchor_.uv, fanAnchor_.color},
              {second.position, capNormal, p.uv, p.color}, {third.position, capNormal, q.uv, q.color});
}

void CutMesh::AddWholeRange(int submesh, const CutSource& source, uint32_t first, uint32_t count) {
  AppendRange(source, first, count, Submesh(submesh), vertices, normals, uv, colors);
}

void AppendRange(const CutSource& source, uint32_t first, uint32_t count, std::vector<uint32_t>& indices,
                 std::vector<Vector3>& vertices, std::vector<Vector3>& normals, std::vector<Vector2>& uv,
                 std::vector<Color>& colors) {
  if (count == 0) return;
  // Taken before the vertices are appended: with 10 present, a count of 3 writes indices 10, 11
  // and 12.
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  const size_t at = indices.size();
  indices.resize(at + count);
  uint32_t* out = indices.data() + at;
  for (uint32_t i = 0; i < count; ++i) out[i] = base + i;
  // Widened first, so that first + count cannot wrap in 32 bits.
  const size_t end = size_t{first} + count;
  // The source must not view the vectors being appended to, since growing them would invalidate
  // its spans.
  vertices.insert(vertices.end(), source.vertices.begin() + first, source.vertices.begin() + end);
  normals.insert(normals.end(), source.normals.begin() + first, source.normals.begin() + end);
  uv.insert(uv.end(), source.uv.begin() + first, source.uv.begin() + end);
  // White is filled in so that the colours stay as long as the positions.
  if (source.colors.empty())
    colors.insert(colors.end(), count, Color::White());
  else
    colors.insert(colors.end(), source.colors.begin() + first, source.colors.begin() + end);
}

void GrowBounds(const Vector3* points, size_t count, Vector3& min, Vector3& max) {
  // The incoming min and max take part in the comparison, so callers must set them first; a count
  // of 0 returns them unchanged.
  float lx = min.x, ly = min.y, lz = min.z, hx = max.x, hy = max.y, hz = max.z;
  for (size_t i = 0; i < count; ++i) {
    const Vector3& p = points[i];
    lx = p.x < lx ? p.x : lx;
    ly = p.y < ly ? p.y : ly;
    lz = p.z < lz ? p.z : lz;
    hx = p.x > hx ? p.x : hx;
    hy = p.y > hy ? p.y : hy;
    hz = p.z > hz ? p.z : hz;
  }
  min = {lx, ly, lz};
  max = {hx, hy, hz};
}

}  // namespace engine
