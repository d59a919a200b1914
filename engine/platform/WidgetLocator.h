#pragma once
// Lets the scripted input's "click" find an interface widget by object name without the
// platform layer knowing the interface layer: the interface system registers itself as this
// world service (world.SetService<WidgetLocator>(...)).
#include <optional>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

class WidgetLocator {
 public:
  virtual ~WidgetLocator() = default;
  // Screen-pixel centre (origin bottom-left) of the active widget on the object with this
  // name, or nullopt when there is none.
  virtual std::optional<Vector2> ScreenCenterOf(std::string_view objectName) const = 0;
};

}  // namespace engine
