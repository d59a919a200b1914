#pragma once
#include <glm/mat4x4.hpp>

#include "engine/math/Quaternion.h"

namespace engine {

using Matrix4x4 = glm::mat4;  // column-major, column vectors

Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p);   // with perspective divide
Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& p);
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v);
// Left-handed perspective, camera looking along +z; clip depth -1..1 (OpenGL).
Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

}  // namespace engine
