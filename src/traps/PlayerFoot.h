#pragma once
// The player character's foot for the floor buttons. A button presses for the player
// character's own object only (FanButton), and the player's body stands out of view under the
// camera, so the foot is a trigger box on the player's object that a finger held on a button
// puts down on it (TouchFloorButton) and lifts when the finger leaves the screen. Off, it
// touches nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {
class BoxCollider;
}

class PlayerFoot : public engine::Component {
 public:
  engine::Vector3 soleSize{0.4f, 0.3f, 0.4f};  // units

  // Puts the foot down at a world point; it stays there (moving with the player) until lifted.
  void StepOn(const engine::Vector3& worldPoint);
  void Lift();
  bool isDown() const;

 private:
  engine::Ref<engine::BoxCollider> sole;  // made at the first step
};
