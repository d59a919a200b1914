#pragma once
// The force hand. For now only what the player manager drives: switching it on and off; the
// seizing and throwing come later.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Hand : public engine::Component {
 public:
  static Hand* instance;

  engine::Ref<engine::GameObject> handMeshObject;

  void Enable();
  void Disable();

  void OnCreate() override;
  void OnDestroy() override;
};
