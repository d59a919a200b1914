/*
 * Keeps the pressed state and tint of pressable widgets and implements how buttons, toggles and
 * sliders react to the pointer. A toggle's click and its public setter share one path that stores
 * the value, updates the mark and then notifies. Slider input runs from a screen point to a
 * fraction, to a value, and ends in Set, which limits the value, moves the visuals and notifies
 * last.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine {

void Selectable::SetPointerState(bool pressed, bool inside) {
  pressed_ = pressed;
  pointerInside_ = inside;
}

void Selectable::ApplyTint(Graphic* ownGraphic) {
  Graphic* g = targetGraphic ? targetGraphic.get() : ownGraphic;
  if (!g) return;
  // Tested first, so the disabled tint wins over a press still being held.
  if (!IsInteractable()) g->SetTint(disabledColor);
  else if (isPressed()) g->SetTint(pressedColor);
  else g->SetTint(normalColor);
}

void Selectable::OnEnable() {
  if (auto* ui = world().FindSystem<UiSystem>()) ui->MarkStructureChanged();
}

// Dropping the press here keeps the widget from coming back looking pressed when it is enabled
// again.
void Selectable::OnDisable() {
  SetPointerState(false, false);
  if (auto* ui = world().FindSystem<UiSystem>()) ui->MarkStructureChanged();
}

void Button::OnPointerClick() { onClick.Invoke(); }

// ---------------------------------------------------------------- toggle

void Toggle::SetIsOn(bool on) {
  // Since the new value is stored before the callback runs, a handler that sets the same value
  // again stops here instead of recursing.
  if (on == isOn_) return;
  isOn_ = on;
  ShowGraphic();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::OnPointerClick() { SetIsOn(!isOn_); }

void Toggle::Start() { ShowGraphic(); }

void Toggle::ShowGraphic() {
  if (!graphic) return;
  // Hiding the mark's object hides whatever is drawn on it too; a mark on the toggle's own
  // object can only be switched off itself.
  if (&graphic->gameObject() == &gameObject()) graphic->SetEnabled(isOn_);
  else graphic->gameObject().SetActive(isOn_);
}

// ---------------------------------------------------------------- slider

void Slider::SetRange(float min, float max) {
  min_ = min;
  // A reversed range collapses to one point: 5 and 2 become 5 to 5, for which normalizedValue
  // returns 0. The current value is then refitted, with a notification if it moves.
  max_ = std::max(min, max);
  Set(value_, true);
}

void Slider::Set(float v, bool notify) {
  v = mathf::Clamp(v, min_, max_);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }
void Slider::SetNormalizedValue(float t) { SetValue(mathf::Lerp(min_, max_, t)); }

void Slider::Start() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (fillRect) fillRect->SetAnchors({0, 0}, {t, 1});
  if (handleRect) handleRect->SetAnchors({t, 0}, {t, 1});
}

void Slider::DragTo(Vector2 screen) {
  // Along the bottom edge of the fill area (or of the slider) as it appears on the screen.
  RectTransform* area = fillRect ? fillRect->parentRectTransform() : nullptr;
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  auto c = area->GetScreenCorners();
  Vector2 edge = c[3] - c[0];
  float len2 = glm::dot(edge, edge);
  if (len2 <= 0) return;
  // Projects the pointer onto the edge, so a rotated slider works and distance across the bar is
  // ignored. With the edge from (100, 50) to (300, 50), a pointer at (150, 80) gives 50 * 200 /
  // 40000 = 0.25. Points beyond the ends are limited by the clamp in Set.
  SetNormalizedValue(glm::dot(screen - c[0], edge) / len2);
}

void Slider::OnPointerDown(Vector2 screen) { DragTo(screen); }
void Slider::OnPointerDrag(Vector2 screen) { DragTo(screen); }

}  // namespace engine
