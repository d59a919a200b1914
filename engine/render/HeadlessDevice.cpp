/*
 * Stands in for a GPU by turning each call into counters and records. BeginFrame empties the
 * frame's statistics, blits, scenes and overlay count, so they must be read before the next one.
 * Target counts and handles run on across frames.
 */
#include "engine/render/HeadlessDevice.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine {

void HeadlessDevice::BeginFrame() {
  GraphicsDevice::BeginFrame();
  blits_.clear();
  scenes_.clear();
  overlayBatches_ = 0;
}

void HeadlessDevice::CreateTarget(RenderTexture& rt) {
  // Handles count up from 1 and are not handed out again after a destroy; 0 marks a target without
  // one.
  rt.device = this;
  rt.deviceHandle = nextHandle_++;
  ++created_;
  ++alive_;
}

void HeadlessDevice::DestroyTarget(RenderTexture& rt) {
  // Destroying a target twice, or one that another device made, changes nothing here, which keeps
  // the alive count right.
  if (rt.device != this) return;
  rt.device = nullptr;
  rt.deviceHandle = 0;
  --alive_;
}

void HeadlessDevice::RenderScene(RenderTexture& target, const SceneView& view, std::span<const DrawItem> items) {
  // Same accounting as the GL backend: one call an item, shadow items only with shadows on.
  for (const DrawItem& item : items) {
    if (item.pass == DrawPass::Shadow && !view.shadows) continue;
    int instances = static_cast<int>(item.instances.size());
    ++stats_.drawCalls;
    // Five instances of a 12-triangle submesh add 60 triangles but one draw call. An item without
    // instance matrices counts once.
    stats_.triangles += item.triangleCount() * (instances > 0 ? instances : 1);
    if (item.material) stats_.textureBinds += static_cast<int>(item.material->textures().size()) + (view.shadows ? 1 : 0);
  }
  // The recorded item count is the whole list, including shadow items skipped above.
  scenes_.push_back({target.width(), target.height(), target.isScreen(), view.depthTexture, static_cast<int>(items.size())});
}

void HeadlessDevice::Blit(RenderTexture* src, RenderTexture& dst, const Material* material, int pass, const SceneView&) {
  ++stats_.drawCalls;
  ++stats_.postPasses;
  stats_.triangles += 2;
  stats_.textureBinds += (src ? 1 : 0) + (material ? static_cast<int>(material->textures().size()) : 0);
  BlitRecord r;
  if (src) {
    r.srcWidth = src->width();
    r.srcHeight = src->height();
  }
  r.dstWidth = dst.width();
  r.dstHeight = dst.height();
  r.dstIsScreen = dst.isScreen();
  r.shader = material ? material->shader().name : "";
  r.pass = pass;
  blits_.push_back(r);
}

void HeadlessDevice::DrawOverlay(RenderTexture&, const OverlayQueue& overlay) {
  for (const OverlayBatch& b : overlay.batches()) {
    if (b.vertices.empty()) continue;
    ++overlayBatches_;
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(b.vertices.size() / 3);
    if (b.image) ++stats_.textureBinds;
  }
}

}  // namespace engine
