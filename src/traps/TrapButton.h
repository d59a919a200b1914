#pragma once
// A generic button for any trap that implements IButtonInterface. Before its first frame it
// releases its trap; it calls nothing else.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/traps/IButtonInterface.h"

class TrapButton : public engine::Component {
 public:
  engine::Ref<engine::Component> trapObject;  // authored; viewed as IButtonInterface

  IButtonInterface* trapInterface() const { return dynamic_cast<IButtonInterface*>(trapObject.get()); }

  void Start() override;
};
