#pragma once
// The HUD's FORCE control: switching it on raises the player manager's ForceEnabledAction
// (force hand out, saber away), switching it off its ForceDisabledAction. It sits on a Toggle,
// which starts off: every level begins in saber mode. The first switch on also activates
// firstUse (the force tutorial), so the tutorial comes when the player first reaches for it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

class ForceModeToggle : public engine::Component {
 public:
  engine::Ref<engine::GameObject> firstUse;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Switch(bool force);

  engine::Ref<engine::Toggle> toggle_;
};
