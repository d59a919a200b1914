/*
 * Converts points between world, screen and viewport space from the camera's transform, its lens
 * fields and the world's screen size, all read afresh on each call. The viewport functions scale
 * to and from the screen ones, and a picking ray starts from a screen point placed on the near
 * plane. Enabled cameras sit in the world's RenderSystem, which main() and allCameras() read.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

int Camera::pixelWidth() const { return world().screenWidth(); }
int Camera::pixelHeight() const { return world().screenHeight(); }
float Camera::aspect() const {
  int h = pixelHeight();
  // A zero height gives an aspect of 1 instead of a division by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Scale never distorts the view.
  return glm::inverse(TRS(transform().position(), transform().rotation(), vec3::one));
}

Matrix4x4 Camera::projectionMatrix() const { return Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

Matrix4x4 Camera::GetGPUProjectionMatrix(const Matrix4x4& projection, bool /*renderIntoTexture*/) {
  // Both backends use the OpenGL convention (clip depth -1..1) and keep render textures the
  // same way up as the screen, so no flip or depth remap is needed.
  return projection;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  Matrix4x4 p = projectionMatrix();
  float ndcX = 2.0f * s.x / static_cast<float>(pixelWidth()) - 1.0f;
  float ndcY = 2.0f * s.y / static_cast<float>(pixelHeight()) - 1.0f;
  // Undoes the projection by hand: with a width of 200, s.x = 150 gives ndcX 0.5, and at depth 10
  // with p[0][0] = 1 the local x is 5.
  Vector3 local(ndcX * s.z / p[0][0], ndcY * s.z / p[1][1], s.z);
  return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& w) const {
  Vector3 v = MultiplyPoint3x4(worldToCameraMatrix(), w);
  Vector4 clip = projectionMatrix() * Vector4(v, 1.0f);
  // When w is practically zero the divide has no answer, so x and y come back as 0.
  if (std::fabs(clip.w) < 1e-12f) return {0, 0, v.z};
  float ndcX = clip.x / clip.w, ndcY = clip.y / clip.w;
  return {(ndcX + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
          (ndcY + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
  return ScreenToWorldPoint({vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()), vp.z});
}

Vector3 Camera::WorldToViewportPoint(const Vector3& w) const {
  Vector3 s = WorldToScreenPoint(w);
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
  // s.z is ignored. nearClipPlane must not be zero, or the ray would have no direction.
  Vector3 onNear = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
  return Ray(onNear, onNear - transform().position());
}

std::vector<Camera*> Camera::allCameras() {
  World* w = World::Current();
  if (!w) return {};
  std::vector<Camera*> out = w->System<RenderSystem>().cameras();
  // Stable, so cameras of equal depth keep the order in which the render system lists them.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main() {
  World* w = World::Current();
  auto* rs = w ? w->FindSystem<RenderSystem>() : nullptr;
  return rs ? rs->mainCamera() : nullptr;
}

void Camera::OnEnable() { world().System<RenderSystem>().Register(this); }
void Camera::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace engine
