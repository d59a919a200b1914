#include "content/demos/Demos.h"
#include "engine/core/World.h"

namespace content {

// Placeholder: replaced by the real demo.
void BuildRenderDemo(engine::World& world) { world.CreateObject("RenderDemo"); }

}  // namespace content
