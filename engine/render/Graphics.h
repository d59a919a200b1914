#pragma once
// Full-screen passes.
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Graphics {
 public:
  // Draws src into dst through a pass of the material's shader, with src bound as "_MainTex";
  // a null material copies. Goes to the current world's render device.
  static void Blit(RenderTexture* src, RenderTexture* dst, const Material* material = nullptr, int pass = 0);
};

}  // namespace engine
