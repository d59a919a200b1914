#pragma once
// Selectable: what the pointer can press (buttons, toggles, sliders). The interface system
// delivers the primary pointer to the topmost raycast target and from there to the nearest
// active and enabled Selectable among its object and parents. A press starts on it; while
// the pointer is held and still over it, it shows the pressed tint; releasing over it is a
// click. It cannot be pressed while not interactable or while the component is disabled,
// and then shows the disabled tint.
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;
  // The graphic tinted by the state; the Graphic on this object when left empty.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // Held down on it and the pointer still over it.
  bool isPressed() const { return pressed_ && pointerInside_; }

  // --- driven by the interface system ---
  virtual void OnPointerDown(Vector2 /*screen*/) {}
  virtual void OnPointerDrag(Vector2 /*screen*/) {}
  virtual void OnPointerClick() {}
  void SetPointerState(bool pressed, bool inside);
  // Writes the state's tint into the target graphic (also when the component is disabled);
  // ownGraphic is the graphic on this object, used when targetGraphic is empty.
  void ApplyTint(Graphic* ownGraphic);

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool pressed_ = false, pointerInside_ = false;
};

}  // namespace engine
