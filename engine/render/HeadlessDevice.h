#pragma once
// The recording device: no GPU. Counts draws like a real backend would (one call per item,
// instanced or not, shadow items included) and keeps every blit with its sizes for tests.
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class HeadlessDevice : public GraphicsDevice {
 public:
  struct BlitRecord {
    int srcWidth = 0, srcHeight = 0;  // 0 without a source
    int dstWidth = 0, dstHeight = 0;
    bool dstIsScreen = false;
    std::string shader;  // "" for a plain copy
    int pass = 0;
  };
  struct SceneRecord {
    int width = 0, height = 0;
    bool toScreen = false;
    bool depthTexture = false;
    int items = 0;
  };

  bool headless() const override { return true; }
  void BeginFrame() override;
  void CreateTarget(RenderTexture& rt) override;
  void DestroyTarget(RenderTexture& rt) override;
  void RenderScene(RenderTexture& target, const SceneView& view, std::span<const DrawItem> items) override;
  void Blit(RenderTexture* src, RenderTexture& dst, const Material* material, int pass, const SceneView& view) override;
  void DrawOverlay(RenderTexture& target, const OverlayQueue& overlay) override;
  std::vector<uint8_t> ReadPixels(RenderTexture&) override { return {}; }

  // This frame's records (cleared by BeginFrame).
  const std::vector<BlitRecord>& blits() const { return blits_; }
  const std::vector<SceneRecord>& scenes() const { return scenes_; }
  int overlayBatches() const { return overlayBatches_; }
  // Targets created over the device's life.
  int targetsCreated() const { return created_; }
  int targetsAlive() const { return alive_; }

 private:
  std::vector<BlitRecord> blits_;
  std::vector<SceneRecord> scenes_;
  int overlayBatches_ = 0;
  int created_ = 0, alive_ = 0;
  uint32_t nextHandle_ = 1;
};

}  // namespace engine
