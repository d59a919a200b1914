#pragma once
// Toggle: a click flips isOn; onValueChanged receives the new value. The check-mark graphic
// (its object) is shown only while on.
#include "engine/core/Action.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
 public:
  Action<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark

  bool isOn() const { return isOn_; }
  // Raises onValueChanged only when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick() override;
  void Start() override;

 private:
  void ShowGraphic();
  bool isOn_ = false;
};

}  // namespace engine
