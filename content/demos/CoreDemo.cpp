#include "content/demos/Demos.h"
#include "engine/core/World.h"

namespace content {

// Placeholder: replaced by the real demo.
void BuildCoreDemo(engine::World& world) { world.CreateObject("CoreDemo"); }

}  // namespace content
