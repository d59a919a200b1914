#pragma once
// Lets a tap strike down the stand-in enemy under the finger, so that levels can be played
// through before the saber fights. It listens to the touch reader like any listener.
#include "src/input/InputBehaviour.h"

class StandInTapKiller : public InputBehaviour {
 public:
  float maxDistance = 200;

  void Start() override;
  void OnDestroy() override;
  void HandleTapGesture() override;
};
