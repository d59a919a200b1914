#pragma once
// Slider: a value between minValue and maxValue shown as a bar: fillRect is stretched from
// the left of its parent (the fill area) to the normalised value, and handleRect (optional)
// sits at that point. While interactable, pressing and dragging along the bar sets the value.
#include "engine/core/Action.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
 public:
  Action<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  bool wholeNumbers = false;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetRange(float min, float max);
  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); raises onValueChanged on change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(Vector2 screen) override;
  void OnPointerDrag(Vector2 screen) override;
  void Start() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void DragTo(Vector2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace engine
