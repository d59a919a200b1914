#pragma once
// The camera components that hand the scene's depth to full-screen shaders:
//   EnableDepthMap                the camera on this object renders a depth texture
//   EnableDepthMapAndPassFrustum  passes the view's four corner rays ("_FrustumDir") to `mat`
//   VerticalFog                   passes the inverse view-projection ("_Matrix_Inv_VP") to its
//                                 fog material, which rebuilds each pixel's world point from depth
// The depth texture reaches the passes as "_CameraDepthTexture" (docs/rendering.md).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix.h"

namespace engine {
class Camera;
class Material;
class RenderTexture;
}  // namespace engine

class EnableDepthMap : public engine::Component {
 public:
  void Start() override;
};

class EnableDepthMapAndPassFrustum : public engine::Component {
 public:
  std::shared_ptr<engine::Material> mat;

  void OnPostRender(engine::RenderTexture& source, engine::RenderTexture& destination) override;

  // Rows bottom-left, bottom-right, top-left, top-right: each corner's direction through the
  // near plane, scaled so that its component along the camera's forward axis is 1 (w = 0).
  static engine::Matrix4x4 FrustumCornerRays(const engine::Camera& camera);
};

class VerticalFog : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;
  std::shared_ptr<engine::Material> material;

  void Start() override;
  void OnPostRender(engine::RenderTexture& source, engine::RenderTexture& destination) override;

  // inverse(projection for a texture × world-to-camera): clip space back to world space.
  static engine::Matrix4x4 InverseViewProjection(const engine::Camera& camera);
};
