#pragma once
// The engine's record of one pending delayed call (Component::Invoke, InvokeRepeating); the
// World owns them and runs them in its delayed-call phase, by due time, then by scheduling order.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {

struct DelayedCall {
  Component* owner = nullptr;
  std::function<void()> fn;
  Component::MethodKey key;
  std::string name;
  double due = 0;
  float rate = -1;
  uint64_t id = 0;
  int frame = 0;
  bool cancelled = false;
};

}  // namespace engine
