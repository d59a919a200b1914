#pragma once
// CanvasScaler: scales a screen-space canvas so that layouts authored against the reference
// resolution fit the real screen. ScaleWithScreenSize blends the width and height ratios in
// log space by matchWidthOrHeight (0 = match width, 1 = match height).
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // ConstantPixelSize only

  // The canvas-units-to-pixels factor for a screen of this size.
  float FactorFor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
