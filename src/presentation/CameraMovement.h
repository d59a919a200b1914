#pragma once
#include "engine/core/Component.h"

// Desktop debug control: keys D and A slide the camera along its own x axis.
class CameraMovement : public engine::Component {
 public:
  float speed = 0.1f;  // units per frame

  void Tick() override;
};
