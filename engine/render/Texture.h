#pragma once
// Textures: CPU images uploaded by the device (Texture2D) and device-side render targets
// (RenderTexture, see RenderTexture.h). Materials hold plain pointers to textures: the owner
// (an asset, a renderer, the temporary pool) keeps them alive while they are bound.
#include <cstdint>
#include <vector>

namespace engine {

class Texture {
 public:
  virtual ~Texture() = default;
  int width() const { return width_; }
  int height() const { return height_; }
  // Unique for the process; device caches key on it, never on the address.
  uint64_t id() const { return id_; }
  bool linearFilter = true;

 protected:
  Texture();
  int width_ = 0, height_ = 0;

 private:
  uint64_t id_;
};

// An RGBA8 image, rows bottom to top; the device re-uploads it when version() changes.
class Texture2D : public Texture {
 public:
  Texture2D(int width, int height);
  const std::vector<uint8_t>& pixels() const { return rgba_; }
  void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
  void SetPixels(std::vector<uint8_t> rgba);
  uint64_t version() const { return version_; }

 private:
  std::vector<uint8_t> rgba_;
  uint64_t version_ = 1;
};

}  // namespace engine
