#pragma once
// Canvas: the root of an interface hierarchy. Its RectTransform is driven by the interface
// system: in the two screen-space modes it covers the screen (in canvas units, scaled by the
// CanvasScaler's factor); in world space it is authored like any rectangle and placed by its
// Transform. Canvases draw in sortingOrder (lower first), then in order of creation.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // Screen-space camera: the canvas plane sits planeDistance world units in front of the
  // camera and fills its view. World space: the camera that projects the canvas on screen.
  // Without a camera both behave as an overlay (camera mode) or are not drawn (world space).
  Ref<GameObject> worldCamera;
  float cameraFieldOfView = 60;  // vertical, degrees
  float planeDistance = 100;

  // Canvas units to screen pixels (the scaler's factor; 1 without a scaler).
  float scaleFactor() const { return scaleFactor_; }
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  RectTransform* rectTransform() const;

  // World point to screen pixels (origin bottom-left); nullopt behind the camera or when a
  // world-space canvas has no camera.
  std::optional<Vector2> WorldToScreen(const Vector3& p) const;
  // Recomputes the scale and the root rectangle against the current screen size; writes the
  // Transform only when they changed (or a camera canvas follows its camera).
  void Refresh();
  // Its screen points depend on a camera (camera mode with a camera, or world space).
  bool usesCamera() const { return renderMode != RenderMode::ScreenSpaceOverlay && worldCamera; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
};

}  // namespace engine
