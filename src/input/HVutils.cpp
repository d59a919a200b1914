/*
 * Compares absolute differences: (10, 10) to (40, 30) gives 30 against 20, so the swipe is right.
 */
#include "src/input/HVutils.h"

#include <cmath>

HVutils::SwipeDirectionType HVutils::GetSwipeType(engine::Vector2 coord1, engine::Vector2 coord2) {
  const float dx = coord2.x - coord1.x;
  const float dy = coord2.y - coord1.y;
  if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? SwipeDirectionType::right : SwipeDirectionType::left;
  return dy > 0 ? SwipeDirectionType::up : SwipeDirectionType::down;
}
