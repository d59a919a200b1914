#pragma once
// Button: raises onClick when pressed and released over it while interactable.
#include "engine/core/Action.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  Action<> onClick;
  void OnPointerClick() override;
};

}  // namespace engine
