/*
 * Turns the authored per-second rates into one step's move and turn by scaling them with the
 * elapsed time, so 90 degrees per second over 0.02 seconds turns 1.8 degrees; useFixedUpdate picks
 * which callback steps.
 */
#include "src/traps/AutoMoveAndRotate.h"

#include "engine/core/Time.h"

using namespace engine;

void AutoMoveAndRotate::Start() { m_LastRealTime = Time::realtimeSinceStartup(); }

void AutoMoveAndRotate::Tick() {
  if (!useFixedUpdate) Step();
}

void AutoMoveAndRotate::PhysicsTick() {
  if (useFixedUpdate) Step();
}

void AutoMoveAndRotate::Step() {
  float deltaTime = Time::deltaTime();
  if (ignoreTimescale) {
    deltaTime = Time::realtimeSinceStartup() - m_LastRealTime;
    m_LastRealTime = Time::realtimeSinceStartup();
  }
  transform().Translate(moveUnitsPerSecond.value * deltaTime, moveUnitsPerSecond.space);
  transform().Rotate(rotateDegreesPerSecond.value * deltaTime, moveUnitsPerSecond.space);
}
