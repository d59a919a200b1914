#pragma once
// Rotations. Euler angles are degrees applied z, then x, then y (q = qy * qx * qz).
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Vector.h"

namespace engine {

using Quaternion = glm::quat;  // glm::quat(w, x, y, z)

namespace quat {
inline const Quaternion identity{1, 0, 0, 0};
}

Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
// Euler angles in degrees, each 0..360, such that Euler(EulerAngles(q)) == q.
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation that turns +z onto forward and +y as close to up as possible; identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Inverse(const Quaternion& q);
// Normalised linear interpolation, shortest way round; t clamped.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Spherical interpolation, shortest way round; t clamped.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// Angle in degrees between two rotations, 0..180.
float Angle(const Quaternion& a, const Quaternion& b);
Vector3 Rotate(const Quaternion& q, const Vector3& v);
Quaternion Normalize(const Quaternion& q);

}  // namespace engine
