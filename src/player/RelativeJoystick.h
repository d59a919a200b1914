#pragma once
// The virtual joystick the player's body and the sword pose both read: relative to where the
// finger first touched, its direction is the unit offset of the finger from there (its length
// does not matter), the offset held to at most `range` pixels.
#include "engine/math/Vector.h"

struct JoystickReading {
  engine::Vector3 currentPos;  // the start plus the held offset, pixels, z = 0
  engine::Vector2 direction;   // zero for an offset shorter than the normalisation threshold
};

inline JoystickReading ReadJoystick(const engine::Vector3& startPos, engine::Vector2 finger, float range) {
  const engine::Vector3 offset = engine::ClampMagnitude(engine::Vector3(finger.x, finger.y, 0) - startPos, range);
  const engine::Vector3 unit = engine::Normalize(offset);
  return {startPos + offset, engine::Vector2(unit.x, unit.y)};
}

// A resting finger moves the joystick only within 2 pixels of where it began.
inline bool RestsNearStart(const engine::Vector3& startPos, engine::Vector2 finger) {
  return engine::Distance(finger, engine::Vector2(startPos.x, startPos.y)) <= 2.0f;
}
