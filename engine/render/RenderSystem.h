#pragma once
// RenderSystem: draws the world once a frame, after the interface system has filled the
// overlay queue (later in system_order). Per frame: gather enabled renderers and particle systems,
// group them by mesh, submesh and material into instanced draws, render the main camera into
// the screen (or, when the camera's object has post-render components, into a temporary HDR
// target that those components pass along in order, the last writing the screen), then draw
// the overlay and clear it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Renderer;
class ParticleSystem;
class Camera;

class RenderSystem : public WorldSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem() override;
  int order() const override { return system_order::kRender; }
  void OnRender() override;
  void OnSceneUnload() override;

  // The device; headless until a window installs another. Releases the pool first.
  GraphicsDevice& device() { return *device_; }
  void SetDevice(std::unique_ptr<GraphicsDevice> device);
  // The headless device when it is the current one, else null.
  class HeadlessDevice* headlessDevice();

  OverlayQueue& overlay() { return overlay_; }
  RenderTexture& screen();

  // --- temporary render textures ---
  RenderTexture* GetTemporary(int width, int height, int depthBits, RenderTextureFormat format);
  void ReleaseTemporary(RenderTexture* rt);
  // Released textures unused for this many frames are destroyed.
  static constexpr int kPoolKeepFrames = 8;
  int pooledTextures() const { return static_cast<int>(pool_.size()); }

  // --- global shader values ---
  void SetGlobalVector(std::string_view name, const Vector4& v);
  Vector4 GetGlobalVector(std::string_view name) const;

  // Statistics of the last rendered frame.
  const DrawStats& stats() const { return lastStats_; }
  int framesRendered() const { return frames_; }
  // The view the last frame was drawn with (for blits issued by post passes).
  const SceneView& currentView() const { return view_; }

  // Renderers and particle systems register while enabled.
  void Register(Renderer* r);
  void Unregister(Renderer* r);
  void Register(ParticleSystem* p);
  void Unregister(ParticleSystem* p);

  // Builds this frame's draw list for a camera (exposed for benchmarks and tests).
  void BuildDrawList(const Camera& camera, std::vector<DrawItem>& out);

 private:
  struct PoolEntry {
    std::unique_ptr<RenderTexture> rt;
    bool inUse = false;
    int lastUsedFrame = 0;
  };
  void RenderCamera(Camera& camera);
  void FillView(const Camera& camera);
  void TrimPool();

  World& world_;
  std::unique_ptr<GraphicsDevice> device_;
  std::unique_ptr<RenderTexture> screen_;
  std::vector<PoolEntry> pool_;
  OverlayQueue overlay_;
  std::vector<std::pair<std::string, Vector4>> globals_;
  std::vector<Renderer*> renderers_;        // enabled, in registration order
  std::vector<ParticleSystem*> particles_;  // enabled
  std::vector<DrawItem> items_;
  std::shared_ptr<Material> defaultMaterial_;   // for renderers without one
  std::shared_ptr<Material> particleMaterial_;  // additive soft dots
  SceneView view_;
  DrawStats lastStats_;
  int frames_ = 0;
};

}  // namespace engine
