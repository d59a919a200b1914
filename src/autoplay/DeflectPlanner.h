#pragma once
// Deflection: the blade held in the path of the projectile that will cross it first. The blade
// rolls about its hilt in a fixed plane (its local x-y plane) and the finger decides two things
// of it: the roll, from the finger's side of the screen, and the hilt's height, from the
// finger's vertical moves. For the first projectile the bot has seen for its reaction time, it
// works out where that flight crosses the plane, and picks the hilt height and the roll that
// put the middle of the blade there.
#include <optional>

#include "engine/math/Vector.h"

struct BotContext;
class Perception;

class DeflectPlanner {
 public:
  struct BladePose {
    float roll;         // degrees about the blade's local z, as the saber's roll target
    float hiltHeight;   // the saber's local y
  };
  // The pose for the next projectile to cross, or nullopt when none is in sight.
  std::optional<BladePose> Plan(const Perception& seen) const;
  // The finger position that gives the pose: x from the roll, y moved from the finger's own
  // place by the height still to go (only while it touches; a lifted finger touches down at
  // the rest height, which moves nothing).
  engine::Vector2 FingerFor(const BladePose& pose, const Perception& seen, const BotContext& ctx) const;
};
