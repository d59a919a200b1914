#pragma once
// The gesture a quick-time prompt demands and the input tracker reports. TapTap is a single tap.
#include <cstdint>

enum class InputType : int32_t {
  TapTap = 0,
  SwipeDown = 1,
  SwipeUp = 2,
  SwipeLeft = 3,
  SwipeRight = 4,
};
