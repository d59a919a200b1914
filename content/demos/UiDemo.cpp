#include "content/demos/Demos.h"
#include "engine/core/World.h"

namespace content {

// Placeholder: replaced by the real demo.
void BuildUiDemo(engine::World& world) { world.CreateObject("UiDemo"); }

}  // namespace content
