/*
 * Refresh works out how many pixels a canvas unit covers and sizes and places the root rectangle
 * so that it fills the screen, either directly in pixels or on a plane in front of the camera.
 * WorldToScreen goes the other way, from a world point to pixels, using the same field of view.
 * Nested canvases are left alone by Refresh, and enabling or disabling a canvas registers it with
 * the UiSystem or removes it.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float CanvasScaler::FactorFor(float screenWidth, float screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
  // Blending logarithms makes doubling and halving cancel out. With reference 1080 x 1920, screen
  // 2160 x 960 and match 0.5, the logs are 1 and -1, so the factor is 2^0 = 1, where a plain
  // average of 2 and 0.5 would give 1.25.
  float lw = std::log2(screenWidth / referenceResolution.x);
  float lh = std::log2(screenHeight / referenceResolution.y);
  return std::exp2(mathf::LerpUnclamped(lw, lh, mathf::Clamp01(matchWidthOrHeight)));
}

bool Canvas::isRootCanvas() const {
  Transform* p = transform().parent();
  return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  // Keeps walking after a match, so the outermost canvas wins.
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (Canvas* c = p->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::Refresh() {
  if (!isRootCanvas()) return;
  if (renderMode == RenderMode::WorldSpace) {
    scaleFactor_ = 1;
    return;
  }
  float w = static_cast<float>(world().screenWidth()), h = static_cast<float>(world().screenHeight());
  auto* scaler = GetComponent<CanvasScaler>();
  scaleFactor_ = scaler ? scaler->FactorFor(w, h) : 1.0f;
  // Written as a negation so that NaN is replaced too.
  if (!(scaleFactor_ > 0)) scaleFactor_ = 1;
  if (RectTransform* rt = rectTransform()) {
    rt->anchorMin_ = rt->anchorMax_ = {0, 0};
    rt->pivot_ = {0.5f, 0.5f};
    rt->sizeDelta_ = {w / scaleFactor_, h / scaleFactor_};
  }
  Transform& t = transform();
  Vector3 position{w * 0.5f, h * 0.5f, 0}, scale(scaleFactor_);
  Quaternion rotation(1, 0, 0, 0);
  if (usesCamera()) {
    Transform& cam = worldCamera->transform();
    // Height of the view at the plane divided by the pixel rows: at 60 degrees, distance 100 and
    // 1000 rows, 2 * 100 * tan(30°) / 1000 is about 0.115 units per pixel.
    float unitsPerPixel = 2 * planeDistance * std::tan(cameraFieldOfView * 0.5f * mathf::Deg2Rad) / h;
    position = cam.position() + cam.forward() * planeDistance;
    rotation = cam.rotation();
    scale = Vector3(scaleFactor_ * unitsPerPixel);
  }
  // Unchanged values are not written: a write marks every widget below as moved.
  if (t.position() != position || t.rotation() != rotation) t.SetPositionAndRotation(position, rotation);
  if (t.localScale() != scale) t.SetLocalScale(scale);
}

std::optional<Vector2> Canvas::WorldToScreen(const Vector3& p) const {
  // Refresh lays out an overlay root with one world unit per pixel and its corner at the origin,
  // so x and y already are screen pixels.
  if (renderMode == RenderMode::ScreenSpaceOverlay || (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera))
    return Vector2(p.x, p.y);
  if (!worldCamera) return std::nullopt;
  const Transform& cam = worldCamera->transform();
  Vector3 local = Rotate(Inverse(cam.rotation()), p - cam.position());
  // Points behind the camera would come out mirrored, and those almost level with it would divide
  // by nearly zero.
  if (local.z <= 1e-4f) return std::nullopt;
  float w = static_cast<float>(world().screenWidth()), h = static_cast<float>(world().screenHeight());
  // Focal length in pixels: 1000 rows at 60 degrees give 500 / tan(30°), about 866.
  float f = (h * 0.5f) / std::tan(cameraFieldOfView * 0.5f * mathf::Deg2Rad);
  return Vector2(w * 0.5f + local.x / local.z * f, h * 0.5f + local.y / local.z * f);
}

void Canvas::OnCreate() {
  world().System<UiSystem>();
  Refresh();
}

void Canvas::OnEnable() { world().System<UiSystem>().RegisterCanvas(this); }

void Canvas::OnDisable() {
  if (auto* ui = world().FindSystem<UiSystem>()) ui->UnregisterCanvas(this);
}

}  // namespace engine
