#pragma once
// Moves and turns its object at constant rates, every frame or every physics step (the fan's
// rotor). Both the move and the turn are made in the space of moveUnitsPerSecond: the space
// given with rotateDegreesPerSecond is kept for authoring and not read.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class AutoMoveAndRotate : public engine::Component {
 public:
  struct Vector3andSpace {
    engine::Vector3 value{0, 0, 0};
    engine::Space space = engine::Space::Self;
  };

  Vector3andSpace moveUnitsPerSecond;      // units per second
  Vector3andSpace rotateDegreesPerSecond;  // Euler degrees per second
  bool ignoreTimescale = false;            // real time since the previous step instead of game time

 private:
  float m_LastRealTime = 0;  // real seconds at the previous step; taken once before the first frame

 public:
  bool useFixedUpdate = false;  // step in the physics step instead of every frame

  void Start() override;
  void Tick() override;
  void PhysicsTick() override;

 private:
  void Step();
};
