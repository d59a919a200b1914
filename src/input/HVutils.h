#pragma once
// The one rule that turns a swipe's two screen points into a direction.
#include "engine/math/Vector.h"

class HVutils {
 public:
  enum class SwipeDirectionType { none = 0, up = 1, down = 2, left = 3, right = 4 };

  // The dominant axis of coord2 - coord1 (screen pixels, y up) decides; equal components count
  // as vertical, so a zero-length swipe is `down`. Never returns `none`.
  static SwipeDirectionType GetSwipeType(engine::Vector2 coord1, engine::Vector2 coord2);

  HVutils() = delete;
};
