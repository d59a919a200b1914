#pragma once
// A thrown body turns head over heels: at its first physics step the rigid body on this object
// is given a spin about the horizontal axis across its flight (its thrower set the velocity
// just after it was made). A body that was not thrown stays as it is.
#include "engine/core/Component.h"

class RagdollTumble : public engine::Component {
 public:
  float spin = 7;  // radians per second

  void PhysicsTick() override;

 private:
  bool m_done = false;
};
