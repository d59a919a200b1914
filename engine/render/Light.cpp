/*
 * Enabling a light registers it with its world's render system; disabling unregisters it if that
 * system is found.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() { world().System<RenderSystem>().Register(this); }
void Light::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace engine
