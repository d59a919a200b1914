#pragma once
// Shakes the camera when the player is hit by the boss's blade or loses a life.
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

class CameraShake : public engine::Component {
 public:
  // Empty: the component's own transform.
  engine::Ref<engine::GameObject> camTransform;
  float shakeDuration = 0.35f;
  float shakeAmount = 0.7f;
  float decreaseFactor = 1;

  // The authored values (tuning.json "CameraShake").
  static void Describe(engine::Contract<CameraShake>& c) {
    c.Field("shakeDuration", &CameraShake::shakeDuration, {0, 10}, "s", "how long every shake lasts")
        .Field("shakeAmount", &CameraShake::shakeAmount, {0, 5}, "units", "how far the camera jitters");
  }

  void Shake();
  bool shaking() const { return isShaking; }

  void OnCreate() override;
  void OnEnable() override;
  void Start() override;
  void Tick() override;
  void OnDisable() override;

 private:
  engine::Transform& Target() const;

  engine::Vector3 originalPos{0, 0, 0};
  bool isShaking = false;
  // Half the authored duration, with the other half left in shakeDuration: a shake adds this
  // to what is left and a finished shake writes it back, so every shake lasts the authored time.
  float initialShakeDuration = 0;
};
