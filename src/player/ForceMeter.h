#pragma once
// The radial gauge of the saber throw. Every kill by a deflected projectile (the screens'
// DeflectionKillAction) fills it by 1/killsForFullCharge; full, it bursts and enables the throw
// button, and further kills are ignored. A throw (the button), the end of a throw and a boss's
// arrival empty it and disable the button again.
#include "engine/core/DataContract.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class ForceMeter : public engine::Component {
 public:
  engine::Ref<engine::Image> forceImage;  // the gauge: its fill amount is the charge
  int killsForFullCharge = 5;
  engine::Ref<engine::Button> swordThrowButton;  // enabled only while charged

  // The authored values (tuning.json "ForceMeter").
  static void Describe(engine::Contract<ForceMeter>& c) {
    c.Field("killsForFullCharge", &ForceMeter::killsForFullCharge, {1, 100}, "", "deflection kills that charge the throw");
  }

  int KillCount() const { return killCount; }

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  friend struct ForceMeterTestAccess;

  void RegisterKill();
  void DisableSwordThrow();
  void EnableSwordThrow();
  void SetButtonEnabled(bool on);
  void TraceMeter();

  int killCount = 0;
  float timer = 0;  // not read
  bool subscribed_ = false;
};
