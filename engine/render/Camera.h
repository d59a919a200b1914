#pragma once
// Camera: a perspective view along the object's +z. Screen points are logical screen pixels
// (origin bottom-left) with z = distance along the camera's forward axis.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"

namespace engine {

enum DepthTextureMode : uint32_t { kDepthTextureNone = 0, kDepthTextureDepth = 1, kDepthTextureDepthNormals = 2 };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor = Color::Hex(0x1d2433);
  // With kDepthTextureDepth the scene depth is bound to post passes as "_CameraDepthTexture".
  uint32_t depthTextureMode = kDepthTextureNone;
  float depth = 0;  // cameras draw in increasing depth order

  // Logical screen size in pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  // The projection in the device's clip convention; renderIntoTexture for off-screen targets.
  static Matrix4x4 GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture);

  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // The first enabled camera tagged "MainCamera" in the current world, else the first enabled
  // camera; null when there is none. Cameras register with the render system while enabled,
  // so this is a look through the few of them, not a search of the scene.
  static Camera* main();
  // Every enabled camera of the current world, by depth then creation.
  static std::vector<Camera*> allCameras();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
