#pragma once
// A component that hears the gestures the UserInputTracker classifies (the force hand, the saber).
#include "src/input/InputType.h"

class ITrackerInterface {
 public:
  virtual ~ITrackerInterface() = default;
  virtual void CompareAction(InputType type) = 0;
};
