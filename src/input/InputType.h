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

// The enum value's name ("SwipeLeft"), as logs and traces write it.
constexpr const char* InputTypeName(InputType type) {
  switch (type) {
    case InputType::TapTap: return "TapTap";
    case InputType::SwipeDown: return "SwipeDown";
    case InputType::SwipeUp: return "SwipeUp";
    case InputType::SwipeLeft: return "SwipeLeft";
    case InputType::SwipeRight: return "SwipeRight";
  }
  return "?";
}
