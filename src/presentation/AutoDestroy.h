#pragma once
#include "engine/core/Component.h"

// Deactivates its object once more than waitTime seconds have passed while active (a pooled
// copy goes back to its pool; nothing is destroyed).
class AutoDestroy : public engine::Component {
 public:
  float waitTime = 0.9f;

  void OnEnable() override { timer = 0; }
  void Tick() override;

 private:
  float timer = 0;
};

// Deactivates its object once timeToDisable seconds or more have passed.
class AutoDisable : public engine::Component {
 public:
  float TimeToDisable() const { return timeToDisable; }
  void SetTimeToDisable(float t) { timeToDisable = t; }

  void OnEnable() override { timer = 0; }
  void Tick() override;

 private:
  float timeToDisable = 0;
  float timer = 0;
};

// Spins its object about its local y axis by a fixed angle every frame (per frame, not per second).
class AutoRotate : public engine::Component {
 public:
  float angleRotatedPerFrame = 0;

  void Tick() override;
};
