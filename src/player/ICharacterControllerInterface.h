#pragma once
// What moves a body: the player character's and the sword pose's movement controller.
#include "engine/math/Vector.h"

class ICharacterControllerInterface {
 public:
  virtual ~ICharacterControllerInterface() = default;
  virtual float Speed() const = 0;
  virtual void SetSpeed(float value) = 0;
  virtual float Gravity() const = 0;
  virtual void SetGravity(float value) = 0;
  // Called once per walking frame with the walking direction.
  virtual void Move(engine::Vector3 directionVector) = 0;
};
