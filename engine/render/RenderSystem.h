#pragma once
// RenderSystem: draws the world once a frame, after the interface system has filled the
// overlay queue (later in system_order). Cameras, lights, renderers and particle systems register
// while enabled, so a frame never searches the scene. Per frame: the main camera's view and
// the first light's shadow volume; each registered renderer's bounds culled against both
// (shadow casters against the light's volume, so off-screen casters still cast); the
// survivors filed into the draw list under a packed key (pass, queue, shader, material,
// mesh) and sorted, equal neighbours merged into instanced draws; the scene rendered into
// the screen (or, when the camera's object has post-render components, into a temporary HDR
// target that those components pass along in order, the last writing the screen); then the
// overlay, which is cleared. The draw list's storage is kept from frame to frame: a steady
// frame allocates nothing.
#include <memory>
#include <span>
#include <string>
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
class Light;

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
  // Handed out and not yet released, now.
  int temporariesInUse() const { return inUse_; }
  // Temporary textures the pool has created over its life (a steady frame creates none).
  int temporariesCreated() const { return created_; }

  // --- global shader values ---
  void SetGlobalVector(std::string_view name, const Vector4& v);
  Vector4 GetGlobalVector(std::string_view name) const;

  // Statistics of the last rendered frame, and of the frame with the most draw calls so far.
  const DrawStats& stats() const { return lastStats_; }
  const DrawStats& busiestStats() const { return busiestStats_; }
  int framesRendered() const { return frames_; }
  // The view the last frame was drawn with (for blits issued by post passes).
  const SceneView& currentView() const { return view_; }

  // Registered while enabled and active; lists keep creation order.
  void Register(Renderer* r);
  void Unregister(Renderer* r);
  void Register(ParticleSystem* p);
  void Unregister(ParticleSystem* p);
  // Destroyed: no longer counted among those that may be drawn.
  void Forget(Renderer* r);
  void Forget(ParticleSystem* p);
  void Register(Camera* c);
  void Unregister(Camera* c);
  void Register(Light* l);
  void Unregister(Light* l);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  // The first camera tagged "MainCamera", else the first camera; null without one.
  Camera* mainCamera() const;
  // The light of the scene: the first registered one.
  Light* mainLight() const { return lights_.empty() ? nullptr : lights_.front(); }

  // Fills the view for a camera and builds its draw list (also used by benchmarks and tests).
  // The items stay valid until the next call or the end of the frame.
  std::span<const DrawItem> BuildDrawList(const Camera& camera);
  // Runs the camera object's post-render components alone, over a scene target left as it is
  // (benchmarks time the chain with it).
  void RenderPostChain(const Camera& camera);

 private:
  struct PoolEntry {
    std::unique_ptr<RenderTexture> rt;
    bool inUse = false;
    int lastUsedFrame = 0;
  };
  // One renderer or particle system that survived culling this frame.
  struct Gathered {
    Matrix4x4 model{1.0f};
    std::span<const Matrix4x4> skin;
    size_t firstVertex = 0, vertexCount = 0;  // particles, in particleVertices_
  };
  // One submesh in one pass; sorted by key, then by the exact fields the key only abbreviates.
  struct DrawEntry {
    uint64_t key = 0;
    uint64_t materialId = 0;
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    int submesh = 0;
    uint32_t gathered = 0;  // index into gathered_, also the gather order
    DrawPass pass = DrawPass::Opaque;
    bool skinned = false;
  };
  void RenderCamera(Camera& camera);
  void CollectPostPasses(const Camera& camera);  // into postRender_, in component order
  RenderTexture* SceneTarget();                   // a screen-sized HDR temporary with depth
  // Passes src (a temporary, released here) through postRender_, the last writing the screen.
  void RunPostPasses(RenderTexture* src);
  void FillView(const Camera& camera);
  void GatherRenderers();
  void GatherParticles(const Camera& camera);
  void MergeEntries();
  void TrimPool();
  void ReserveFrameLists();

  World& world_;
  std::unique_ptr<GraphicsDevice> device_;
  std::unique_ptr<RenderTexture> screen_;
  std::vector<PoolEntry> pool_;
  OverlayQueue overlay_;
  std::vector<std::pair<std::string, Vector4>> globals_;
  std::vector<Renderer*> renderers_;        // enabled, in registration order
  std::vector<ParticleSystem*> particles_;  // enabled
  std::vector<Camera*> cameras_;            // enabled, creation order
  std::vector<Light*> lights_;              // enabled, creation order
  // Per-frame storage, kept across frames.
  std::vector<Gathered> gathered_;
  std::vector<DrawEntry> entries_;
  std::vector<Matrix4x4> instances_;
  std::vector<DynamicVertex> particleVertices_;
  std::vector<DrawItem> items_;
  std::vector<Component*> postRender_;
  // Renderers and particle systems that exist and have been enabled once (a pooled copy counts
  // while inactive), and how many of them the per-frame lists are sized for.
  size_t knownRenderers_ = 0, knownParticles_ = 0;
  size_t reservedFor_ = 0;
  std::shared_ptr<Material> defaultMaterial_;   // for renderers without one
  std::shared_ptr<Material> particleMaterial_;  // additive soft dots
  SceneView view_;
  DrawStats lastStats_, busiestStats_;
  int frames_ = 0;
  int inUse_ = 0, peakInUse_ = 0, created_ = 0;
};

}  // namespace engine
