#pragma once
// The one trap a TrapButton drives; it does nothing yet.
#include "engine/core/Component.h"
#include "src/traps/IButtonInterface.h"

class Grinder : public engine::Component, public IButtonInterface {
 public:
  void Pressed() override {}
  void Released() override {}
};
