/*
 * Asks cameras for a depth texture and runs full-screen passes that need camera matrices alongside
 * it. The matrices are computed anew in each post-render step, so they match the camera's current
 * position and lens.
 */
#include "src/presentation/DepthEffects.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

using namespace engine;

void EnableDepthMap::Start() {
  // Assignment replaces any other depth mode flags on the camera, whereas VerticalFog::Start adds
  // its flag to those already set.
  if (auto* camera = GetComponent<Camera>()) camera->depthTextureMode = kDepthTextureDepth;
}

Matrix4x4 EnableDepthMapAndPassFrustum::FrustumCornerRays(const Camera& camera) {
  const float nearPlane = camera.nearClipPlane;
  // Half the field of view spans the upper half of the near plane: at 60 degrees and a near plane
  // of 0.3, this is 0.3 × tan 30°, about 0.173.
  const float halfHeight = nearPlane * std::tan(camera.fieldOfView * 0.5f * mathf::Deg2Rad);
  const float halfWidth = halfHeight * camera.aspect();
  const Transform& t = camera.transform();
  const Vector3 up = t.up() * halfHeight, right = t.right() * halfWidth, toNear = t.forward() * nearPlane;
  const Vector3 corners[4] = {toNear - up - right, toNear - up + right, toNear + up - right, toNear + up + right};
  Matrix4x4 rays(0.0f);
  for (int row = 0; row < 4; ++row) {
    // With a forward component of 1, a ray multiplied by a pixel's depth along the view axis gives
    // its offset from the camera.
    const Vector3 ray = corners[row] / nearPlane;
    rays[0][row] = ray.x;  // column-major: [column][row]
    rays[1][row] = ray.y;
    rays[2][row] = ray.z;
  }
  return rays;
}

void EnableDepthMapAndPassFrustum::OnPostRender(RenderTexture& source, RenderTexture& destination) {
  const Camera* main = Camera::main();
  if (!mat || !main) {
    // The image must still be copied when the effect can't run, or the destination would not
    // receive it.
    Graphics::Blit(&source, &destination);
    return;
  }
  mat->SetMatrix("_FrustumDir", FrustumCornerRays(*main));
  Graphics::Blit(&source, &destination, mat.get());
}

Matrix4x4 VerticalFog::InverseViewProjection(const Camera& camera) {
  const Matrix4x4 projection = Camera::GetGPUProjectionMatrix(camera.projectionMatrix(), true);
  // Inverting the whole product undoes the projection first and the view second.
  return glm::inverse(projection * camera.worldToCameraMatrix());
}

void VerticalFog::Start() {
  if (Camera* c = camera.get()) c->depthTextureMode |= kDepthTextureDepth;
}

void VerticalFog::OnPostRender(RenderTexture& source, RenderTexture& destination) {
  const Camera* c = camera.get();
  if (!material || !c) {
    Graphics::Blit(&source, &destination);
    return;
  }
  material->SetMatrix("_Matrix_Inv_VP", InverseViewProjection(*c));
  material->SetFloat("_FogTime", Time::time());  // the shimmer and the grain move with the game
  Graphics::Blit(&source, &destination, material.get());
}
