/*
 * Implements planes, boxes, rays, colour blending and matrix building on top of GLM. A plane's
 * queries all rest on the signed distance to its unit normal, and the box edits that take points
 * go through SetMinMax, which turns corners back into centre and half size. The matrix functions
 * use column vectors, so a point is multiplied on the right.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"

namespace engine {

Plane::Plane(const Vector3& n, const Vector3& p) : normal(Normalize(n)), distance(-glm::dot(Normalize(n), p)) {}
// distance reads the normal member, which works because normal is declared, and so initialised,
// before it.
Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : normal(Normalize(glm::cross(b - a, c - a))), distance(-glm::dot(normal, a)) {}
float Plane::GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
bool Plane::GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
Vector3 Plane::ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }
bool Plane::Raycast(const Vector3& o, const Vector3& d, float& enter) const {
  float vdot = glm::dot(d, normal);
  // From height 5 above the plane y = 0, looking straight down, vdot is -1 and ndot is -5, so
  // enter is 5.
  float ndot = -glm::dot(o, normal) - distance;
  if (std::fabs(vdot) < 1e-12f) {
    enter = 0.0f;
    return false;
  }
  enter = ndot / vdot;
  // enter keeps its negative value when the plane lies behind; an origin exactly on the plane also
  // returns false.
  return enter > 0.0f;
}
Plane Plane::Flipped() const {
  Plane p;
  p.normal = -normal;
  p.distance = -distance;
  return p;
}

// Expects mn <= mx on each axis, otherwise the extents turn negative.
void Bounds::SetMinMax(const Vector3& mn, const Vector3& mx) {
  extents = (mx - mn) * 0.5f;
  center = mn + extents;
}
// A default box is a point at the origin, so growing one keeps the origin inside.
void Bounds::Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
void Bounds::Encapsulate(const Bounds& b) {
  Encapsulate(b.min());
  Encapsulate(b.max());
}
// amount is the total growth per axis: 2 moves each face out by 1.
void Bounds::Expand(float amount) { extents += Vector3(amount * 0.5f); }
bool Bounds::Contains(const Vector3& p) const {
  Vector3 mn = min(), mx = max();
  return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}
bool Bounds::Intersects(const Bounds& b) const {
  Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}
Vector3 Bounds::ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }

Ray::Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Normalize(d)) {}

Color Lerp(const Color& a, const Color& b, float t) {
  t = mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
  Matrix4x4 m = glm::mat4_cast(r);
  // Scaling the rotation's columns equals rotation times scale, so a point is scaled first, then
  // rotated, then moved.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(t, 1.0f);
  return m;
}
Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
  glm::vec4 r = m * glm::vec4(p, 1.0f);
  // A w of zero has no finite point, so the division is skipped.
  return r.w != 0.0f ? Vector3(r) / r.w : Vector3(r);
}
Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& p) { return Vector3(m * glm::vec4(p, 1.0f)); }
// With w = 0 the translation column drops out, while rotation and scale still apply.
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) { return Vector3(m * glm::vec4(v, 0.0f)); }
Matrix4x4 Perspective(float fov, float aspect, float n, float f) {
  return glm::perspectiveLH_NO(fov * mathf::Deg2Rad, aspect, n, f);
}
Matrix4x4 Orthographic(float l, float r, float b, float t, float n, float f) { return glm::orthoLH_NO(l, r, b, t, n, f); }

}  // namespace engine
