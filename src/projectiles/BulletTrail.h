#pragma once
// Points a bullet's trail back along its flight and stretches it with the speed, so a bullet
// reads as a streak in the direction it really goes (a deflection turns the velocity, not the
// bullet). The trail is the object carrying this component, a child of the bullet whose mesh
// runs from its origin along -z for one unit.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class BulletTrail : public engine::Component {
 public:
  float secondsOfFlight = 0.035f;  // the trail covers the path of this many seconds
  float minLength = 0.15f, maxLength = 1.6f;  // units

  void Start() override;
  void LateTick() override;

 private:
  engine::Ref<engine::Rigidbody> body_;
};
