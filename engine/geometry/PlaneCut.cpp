#include "engine/geometry/PlaneCut.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

CutVertex Corner(const CutSource& s, uint32_t i) {
  return {s.vertices[i], s.normals[i], s.uv[i], s.colors.empty() ? Color::White() : s.colors[i]};
}

// Where the edge from a towards b crosses the plane, with the attributes blended there.
CutVertex Crossing(const Plane& plane, const CutVertex& a, const CutVertex& b) {
  const Vector3 edge = b.position - a.position;
  const float length = glm::length(edge);
  const Vector3 direction = Normalize(edge);
  float along = 0;
  plane.Raycast(a.position, direction, along);  // 0 when parallel; a and b straddle it otherwise
  const float t = length > 0 ? mathf::Clamp01(along / length) : 0.0f;
  return {a.position + direction * along, Lerp(a.normal, b.normal, t), Lerp(a.uv, b.uv, t), Lerp(a.color, b.color, t)};
}

}  // namespace

void CutByPlane(const CutSource& source, const Plane& plane, CutSink* positive, CutSink* rest) {
  const size_t vertexCount = source.vertices.size();
  const bool complete = source.normals.size() == vertexCount && source.uv.size() == vertexCount &&
                        (source.colors.empty() || source.colors.size() == vertexCount);
  const int submeshCount = static_cast<int>(source.submeshes.size());
  for (int sub = 0; sub < submeshCount; ++sub) {
    if (positive) positive->BeginSubmesh(sub);
    if (rest) rest->BeginSubmesh(sub);
    if (!complete) continue;  // mismatched arrays: nothing is read out of range
    const std::vector<uint32_t>& tris = source.submeshes[static_cast<size_t>(sub)];
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const uint32_t t[3] = {tris[i], tris[i + 1], tris[i + 2]};
      if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount) continue;
      const bool up[3] = {plane.GetSide(source.vertices[t[0]]), plane.GetSide(source.vertices[t[1]]),
                          plane.GetSide(source.vertices[t[2]])};
      const int count = int(up[0]) + int(up[1]) + int(up[2]);
      if (count == 3 || count == 0) {
        CutSink* side = count == 3 ? positive : rest;
        if (side) side->AddTriangle(sub, Corner(source, t[0]), Corner(source, t[1]), Corner(source, t[2]));
        continue;
      }
      // The corner alone on its side, then the other two in winding order.
      const int s = up[1] == up[2] ? 0 : (up[0] == up[2] ? 1 : 2);
      const CutVertex a = Corner(source, t[s]);
      const CutVertex b = Corner(source, t[(s + 1) % 3]);
      const CutVertex c = Corner(source, t[(s + 2) % 3]);
      const CutVertex pb = Crossing(plane, a, b);
      const CutVertex pc = Crossing(plane, a, c);
      for (CutSink* side : {positive, rest}) {
        if (!side) continue;
        const bool isPositive = side == positive;
        side->AddCapEdge(sub, isPositive ? -plane.normal : plane.normal, pb, pc);
        if (up[s] == isPositive) {
          side->AddTriangle(sub, a, pb, pc);
        } else {
          side->AddTriangle(sub, pb, b, c);
          side->AddTriangle(sub, pb, c, pc);
        }
      }
    }
  }
}

bool CapFanKeepsOrder(const Vector3& anchor, const Vector3& p, const Vector3& q, const Vector3& capNormal) {
  return Plane(anchor, p, q).GetSide(anchor + capNormal);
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
  bounds = Bounds();
  min_ = max_ = Vector3(0, 0, 0);
  fanSet_ = false;
}

CutSource CutMesh::AsSource() const { return {vertices, normals, uv, colors, triangles}; }

void CutMesh::BeginSubmesh(int) { fanSet_ = false; }

void CutMesh::Append(const CutVertex& v, std::vector<uint32_t>& indices) {
  indices.push_back(static_cast<uint32_t>(vertices.size()));
  vertices.push_back(v.position);
  normals.push_back(v.normal);
  uv.push_back(v.uv);
  colors.push_back(v.color);
  min_ = glm::min(min_, v.position);
  max_ = glm::max(max_, v.position);
}

void CutMesh::AddTriangle(int submesh, const CutVertex& a, const CutVertex& b, const CutVertex& c) {
  while (triangles.size() <= static_cast<size_t>(submesh)) {
    if (spareLists_.empty()) {
      triangles.emplace_back();
    } else {
      triangles.push_back(std::move(spareLists_.back()));
      spareLists_.pop_back();
    }
  }
  std::vector<uint32_t>& indices = triangles[static_cast<size_t>(submesh)];
  Append(a, indices);
  Append(b, indices);
  Append(c, indices);
  bounds.SetMinMax(min_, max_);
}

void CutMesh::AddCapEdge(int submesh, const Vector3& capNormal, const CutVertex& p, const CutVertex& q) {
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

}  // namespace engine
