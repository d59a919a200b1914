#pragma once
// The OpenGL 3.3 core backend. Construct it with a current context (a window makes one);
// every GL call of the engine lives in GlDevice.cpp.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"

namespace engine {

class GlDevice : public GraphicsDevice {
 public:
  GlDevice();
  ~GlDevice() override;
  bool headless() const override { return false; }

  void BeginFrame() override;
  void CreateTarget(RenderTexture& rt) override;
  void DestroyTarget(RenderTexture& rt) override;
  void RenderScene(RenderTexture& target, const SceneView& view, std::span<const DrawItem> items) override;
  void Blit(RenderTexture* src, RenderTexture& dst, const Material* material, int pass, const SceneView& view) override;
  void DrawOverlay(RenderTexture& target, const OverlayQueue& overlay) override;
  std::vector<uint8_t> ReadPixels(RenderTexture& target) override;

  // Shows the screen target in the window's framebuffer (drawable pixels), scaled with its
  // aspect kept and black bars around it.
  void Present(RenderTexture& screen, int drawableWidth, int drawableHeight);
  // "OpenGL 3.3 (Mesa ...)" for logs.
  std::string description() const;
  // Builds every pass of every registered shader now, as drawing would; one message for each
  // pass that fails to compile or link (empty when all build).
  std::vector<std::string> BuildAllShaders();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
