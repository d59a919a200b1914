/*
 * Builds, blends and measures rotations as GLM quaternions, with degrees at the interface and
 * radians inside. Degenerate input such as a zero axis or direction falls back to identity rather
 * than dividing by zero. The blends flip one quaternion's sign when the dot product is negative,
 * because q and -q are the same rotation but lie on opposite sides of the interpolation path.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Mathf.h"

namespace engine {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = Normalize(axis);
  if (n == Vector3(0)) return quat::identity;
  return glm::angleAxis(degrees * mathf::Deg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
  return AngleAxis(y, vec3::up) * AngleAxis(x, vec3::right) * AngleAxis(z, vec3::forward);
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Snaps values just under 360 to 0, so a rounding error of -0.00001 does not come out as almost
  // 360.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

Vector3 EulerAngles(const Quaternion& qin) {
  Quaternion q = glm::normalize(qin);
  Vector3 f = q * vec3::forward, u = q * vec3::up, r = q * vec3::right;
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  float sx = std::clamp(-f.y, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Both atan2 calls below have arguments scaled by cos(x), which vanishes near the poles and
  // leaves yaw and roll undefined.
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: fold roll into yaw.
    z = 0.0f;
    // With roll fixed at 0 the right vector is (cos y, 0, -sin y), which still gives the yaw.
    y = std::atan2(-r.z, r.x);
  }
  return {Wrap360(x * mathf::Rad2Deg), Wrap360(y * mathf::Rad2Deg), Wrap360(z * mathf::Rad2Deg)};
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = Normalize(from), b = Normalize(to);
  if (a == Vector3(0) || b == Vector3(0)) return quat::identity;
  float d = glm::dot(a, b);
  if (d > 0.999999f) return quat::identity;
  // Opposite vectors have a zero cross product, so any perpendicular axis will do; up takes over
  // when a lies along right.
  if (d < -0.999999f) {
    Vector3 axis = glm::cross(vec3::right, a);
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(vec3::up, a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = glm::cross(a, b);
  // (1 + cos, cross) points along the half-angle quaternion, so normalising is enough: at 90
  // degrees w and the axis part are both 1 and become about 0.707.
  return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Normalize(forward);
  if (f == Vector3(0)) return quat::identity;
  Vector3 r = glm::cross(up, f);
  // With up parallel to forward there is no right vector, so roll is left to the shortest turn
  // from +z.
  if (SqrMagnitude(r) < 1e-12f) return FromToRotation(vec3::forward, f);
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns
  return glm::normalize(glm::quat_cast(m));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
Quaternion Normalize(const Quaternion& q) {
  float l = glm::length(q);
  // Opposing blends can cancel to nearly zero length, which becomes identity here.
  return l < 1e-12f ? quat::identity : q / l;
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = mathf::Clamp01(t);
  Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
  return Normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                              a.z + (bb.z - a.z) * t));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = mathf::Clamp01(t);
  Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
  return Normalize(glm::slerp(a, bb, t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // fabs treats q and -q as equal. Angles under about 0.16 degrees are reported as exactly 0.
  return d > 1.0f - 0.000001f ? 0.0f : std::acos(d) * 2.0f * mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float ang = Angle(from, to);
  // Avoids dividing by zero below, and snaps to the target once Angle reports 0.
  if (ang == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3; the cap prevents overshoot.
  float t = std::min(1.0f, maxDegrees / ang);
  Quaternion bb = glm::dot(from, to) < 0 ? -to : to;
  return Normalize(glm::slerp(from, bb, t));
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

}  // namespace engine
