#include "engine/navigation/ColliderNavMeshSource.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

namespace {

constexpr int kSides = 8;

// Ring point k of kSides around axis (unit) at radius r from c; u, w span the ring's plane.
Vector3 Ring(const Vector3& c, const Vector3& u, const Vector3& w, float r, int k) {
  const float a = static_cast<float>(k) * 2.0f * mathf::PI / kSides;
  return c + (u * std::cos(a) + w * std::sin(a)) * r;
}

void Basis(const Vector3& axis, Vector3& u, Vector3& w) {
  const Vector3 ref = std::abs(axis.y) < 0.9f ? vec3::up : vec3::right;
  u = Normalize(Cross(ref, axis));
  w = Cross(axis, u);
}

// A closed solid of rings stacked along axis (radius per ring); faces outward.
void AddRings(NavMeshGeometry& out, const Vector3& axis, const std::vector<Vector3>& centres,
              const std::vector<float>& radii) {
  Vector3 u, w;
  Basis(axis, u, w);
  const size_t n = centres.size();
  // Orientation is fixed by testing one face against the axis: Recast only cares that
  // floors face up.
  auto tri = [&](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward) {
    if (Dot(Cross(b - a, c - a), outward) >= 0)
      out.AddTriangle(a, b, c);
    else
      out.AddTriangle(a, c, b);
  };
  for (size_t i = 0; i + 1 < n; ++i)
    for (int k = 0; k < kSides; ++k) {
      const Vector3 a = Ring(centres[i], u, w, radii[i], k), b = Ring(centres[i], u, w, radii[i], k + 1);
      const Vector3 c = Ring(centres[i + 1], u, w, radii[i + 1], k), d = Ring(centres[i + 1], u, w, radii[i + 1], k + 1);
      const Vector3 mid = (centres[i] + centres[i + 1]) * 0.5f;
      const Vector3 outward = (a + b + c + d) * 0.25f - mid;
      tri(a, b, d, outward);
      tri(a, d, c, outward);
    }
  for (int k = 0; k < kSides; ++k) {  // end caps
    tri(centres[0], Ring(centres[0], u, w, radii[0], k), Ring(centres[0], u, w, radii[0], k + 1), -axis);
    tri(centres[n - 1], Ring(centres[n - 1], u, w, radii[n - 1], k), Ring(centres[n - 1], u, w, radii[n - 1], k + 1),
        axis);
  }
}

void AddCollider(const Collider& col, NavMeshGeometry& out) {
  const ColliderGeometry g = col.worldGeometry();
  switch (g.kind) {
    case ColliderKind::Box:
      out.AddBox(g.center, g.size, g.localToWorld);
      break;
    case ColliderKind::Sphere: {
      std::vector<Vector3> c;
      std::vector<float> r;
      for (int i = 0; i <= 4; ++i) {
        const float lat = -90.0f + 45.0f * static_cast<float>(i);
        c.push_back(g.worldCenter + vec3::up * (g.worldRadius * std::sin(lat * mathf::Deg2Rad)));
        r.push_back(g.worldRadius * std::cos(lat * mathf::Deg2Rad));
      }
      AddRings(out, vec3::up, c, r);
      break;
    }
    case ColliderKind::Capsule: {
      // The bounding cylinder: walkable tops of capsules are rare, a flat top is a fair stand-in.
      const Vector3 half = g.worldAxis * (std::max(g.worldHeight, 2.0f * g.worldRadius) * 0.5f);
      AddRings(out, g.worldAxis, {g.worldCenter - half, g.worldCenter + half}, {g.worldRadius, g.worldRadius});
      break;
    }
    case ColliderKind::ConvexMesh:
      if (auto* mc = dynamic_cast<const MeshCollider*>(&col); mc && mc->sharedMesh())
        out.AddMesh(mc->sharedMesh()->vertices(), mc->sharedMesh()->triangles(), g.localToWorld);
      break;
    case ColliderKind::None:
      break;
  }
}

}  // namespace

int AddColliderNavMeshSources(NavigationSystem& navigation) {
  return navigation.AddSourceProvider([](const GameObject& obj, NavMeshGeometry& out) {
    for (const Collider* col : obj.GetComponents<Collider>())
      if (col->isActiveAndEnabled() && !col->isTrigger()) AddCollider(*col, out);
  });
}

}  // namespace engine
