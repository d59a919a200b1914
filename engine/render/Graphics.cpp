/*
 * Sends a full-screen pass to the render device of the current world, together with that render
 * system's current view. A null destination stands for the screen.
 */
#include "engine/render/Graphics.h"

#include <cassert>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Graphics::Blit(RenderTexture* src, RenderTexture* dst, const Material* material, int pass) {
  World* w = World::Current();
  assert(w && "Blit needs a current world");
  auto& rs = w->System<RenderSystem>();
  // A null material skips this check. The warning key holds the shader name alone, so all bad
  // passes of one shader share it.
  if (material && (pass < 0 || pass >= material->shader().passCount())) {
    Debug::LogWarningOnce("blit-pass:" + material->shader().name, "render",
                          "shader \"" + material->shader().name + "\" has no pass " + std::to_string(pass));
    pass = 0;
  }
  rs.device().Blit(src, dst ? *dst : rs.screen(), material, pass, rs.currentView());
}

}  // namespace engine
