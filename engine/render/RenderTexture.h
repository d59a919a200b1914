#pragma once
// RenderTexture: an off-screen colour target with an optional depth buffer. Post-render
// passes borrow them from the render system's pool with GetTemporary / ReleaseTemporary; a
// released texture is handed out again for the same size and format, and freed after it
// has gone unused for a few frames.
#include <cstdint>

#include "engine/render/Texture.h"

namespace engine {

enum class RenderTextureFormat : uint8_t {
  Default,     // RGBA8
  DefaultHDR,  // RGBA16F, linear, values above 1 kept (bloom reads them)
  Depth,       // depth only
};

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits, RenderTextureFormat format);
  ~RenderTexture() override;

  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }
  // The logical screen: the last target of every frame, what screenshots capture.
  bool isScreen() const { return screen_; }

  // From the current world's render system's pool. depthBits 0 = no depth buffer.
  static RenderTexture* GetTemporary(int width, int height, int depthBits = 0,
                                     RenderTextureFormat format = RenderTextureFormat::Default);
  static void ReleaseTemporary(RenderTexture* texture);

  // Device bookkeeping: the backend's handle, 0 until it creates the target.
  uint32_t deviceHandle = 0;
  class GraphicsDevice* device = nullptr;

 private:
  friend class RenderSystem;
  int depth_ = 0;
  RenderTextureFormat format_ = RenderTextureFormat::Default;
  bool screen_ = false;
};

}  // namespace engine
