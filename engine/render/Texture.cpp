/*
 * Textures take a process-wide id when constructed, and Texture2D raises its version on every
 * pixel write, so a cache can tell which image it holds and whether it is stale. Render targets
 * keep only their size and format here and go back to their device on destruction. Temporary
 * targets are passed on to the current world's RenderSystem.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <cassert>

#include "engine/core/World.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextTextureId{1};
}

Texture::Texture() : id_(gNextTextureId++) {}

Texture2D::Texture2D(int width, int height) {
  assert(width > 0 && height > 0);
  width_ = width;
  height_ = height;
  rgba_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
}

void Texture2D::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  // Four bytes per pixel, row by row: in an image 4 wide, pixel (2, 1) starts at (1 * 4 + 2) * 4 =
  // 24.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  rgba_[i] = r;
  rgba_[i + 1] = g;
  rgba_[i + 2] = b;
  rgba_[i + 3] = a;
  ++version_;
}

void Texture2D::SetPixels(std::vector<uint8_t> rgba) {
  // The size stays as constructed, so the new data must hold exactly width * height * 4 bytes.
  assert(rgba.size() == rgba_.size());
  rgba_ = std::move(rgba);
  ++version_;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : depth_(depthBits), format_(format) {
  assert(width > 0 && height > 0);
  width_ = width;
  height_ = height;
}

RenderTexture::~RenderTexture() {
  if (device) device->DestroyTarget(*this);
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits, RenderTextureFormat format) {
  World* w = World::Current();
  assert(w && "GetTemporary needs a current world");
  return w->System<RenderSystem>().GetTemporary(width, height, depthBits, format);
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  if (!texture) return;
  // Without a current world this does nothing, whereas GetTemporary requires one.
  if (World* w = World::Current()) w->System<RenderSystem>().ReleaseTemporary(texture);
}

}  // namespace engine
