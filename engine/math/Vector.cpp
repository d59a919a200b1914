/*
 * Implements the vector helpers as free functions over GLM types, without shared state. Lengths
 * come from Magnitude, and the functions that divide by a length first test for one near zero,
 * returning a defined fallback instead of NaN. Angles go out in degrees, while Slerp works in
 * radians internally.
 */
#include "engine/math/Vector.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
float Magnitude(const Vector2& v) { return std::sqrt(glm::dot(v, v)); }
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
float Distance(const Vector2& a, const Vector2& b) { return Magnitude(a - b); }
float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }

Vector3 Normalize(const Vector3& v) {
  float m = Magnitude(v);
  return m > kNormalizeEpsilon ? v / m : Vector3(0);
}
Vector2 Normalize(const Vector2& v) {
  float m = Magnitude(v);
  return m > kNormalizeEpsilon ? v / m : Vector2(0);
}

Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, mathf::Clamp01(t)); }
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * mathf::Clamp01(t); }

// For a = (1, 0, 0), b = (0, 3, 0) and t = 0.5, the length is 2 and the turn 45 degrees, giving
// about (1.41, 1.41, 0).
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  t = mathf::Clamp01(t);
  float la = Magnitude(a), lb = Magnitude(b);
  // A near-zero vector has no direction to turn, so the blend is a straight line.
  if (la < kNormalizeEpsilon || lb < kNormalizeEpsilon) return LerpUnclamped(a, b, t);
  Vector3 da = a / la, db = b / lb;
  // atan2 keeps small angles exact; acos near 1 would turn a 1e-7 angle into 3e-4.
  float theta = std::atan2(glm::length(glm::cross(da, db)), glm::dot(da, db));
  float len = la + (lb - la) * t;
  // Almost parallel directions give no reliable axis, and a straight blend is as good at this
  // angle.
  if (theta < 1e-5f) return Normalize(LerpUnclamped(da, db, t)) * len;
  Vector3 axis = glm::cross(da, db);
  if (Magnitude(axis) < 1e-6f) {
    // Opposite directions: turn about any axis perpendicular to a.
    axis = glm::cross(da, std::fabs(da.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
  }
  // The cross product's length is the sine of the angle, and the rotation below needs a unit axis.
  axis = Normalize(axis);
  float ang = theta * t;
  // Rodrigues' rotation of da about axis.
  Vector3 dir = da * std::cos(ang) + glm::cross(axis, da) * std::sin(ang) + axis * glm::dot(axis, da) * (1 - std::cos(ang));
  return dir * len;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float dist = Magnitude(d);
  // The zero test matters for a negative maxDelta, which would otherwise reach the division with
  // dist 0. A negative maxDelta moves away from the target.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

float Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can take the cosine just outside -1..1, where acos returns NaN.
  float d = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  // The cross product shows which way the turn goes: from +z to +x about +y it points along +y,
  // giving +90.
  float s = glm::dot(axis, glm::cross(from, to));
  return s < 0 ? -a : a;
}

Vector3 Project(const Vector3& v, const Vector3& n) {
  float sq = glm::dot(n, n);
  if (sq < 1e-15f) return Vector3(0);
  // Dividing by the squared length lets n have any length: (3, 4, 0) onto (2, 0, 0) gives (3, 0,
  // 0).
  return n * (glm::dot(v, n) / sq);
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
// n must be unit length, as it is not normalised here: (1, -1, 0) off (0, 1, 0) gives (1, 1, 0).
Vector3 Reflect(const Vector3& d, const Vector3& n) { return d - 2.0f * glm::dot(d, n) * n; }
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  float m = Magnitude(v);
  return m > maxLength ? v / m * maxLength : v;
}
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
// The squared limit of 1e-10 means a distance under 1e-5.
bool Equal(const Vector3& a, const Vector3& b) { return SqrMagnitude(a - b) < 1e-10f; }
bool Equal(const Vector2& a, const Vector2& b) { return glm::dot(a - b, a - b) < 1e-10f; }

}  // namespace engine
