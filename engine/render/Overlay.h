#pragma once
// The 2D overlay contract between the interface layer (engine/ui) and the renderer: each frame
// the interface fills batches of textured, coloured triangles in screen pixels (origin bottom
// left), in draw order; the renderer draws them over the scene after post-render passes.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

// A CPU-side RGBA8 image (font atlas, sprite); the renderer uploads it when version changes.
struct OverlayImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows bottom to top
  uint64_t version = 1;
  bool linearFilter = true;
};

struct OverlayVertex {
  float x, y;     // screen pixels
  float u, v;     // 0..1 in the image; ignored without an image
  float r, g, b, a;
};

struct OverlayBatch {
  std::shared_ptr<const OverlayImage> image;  // null: flat colour
  std::vector<OverlayVertex> vertices;        // triangle list
  // Scissor in screen pixels; width 0 = none.
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

// Filled and cleared every frame; its batches keep their storage, so a steady frame
// allocates nothing.
class OverlayQueue {
 public:
  void Clear();
  // Appends to the last batch when it uses the same image and clip, else starts a new one.
  OverlayBatch& Batch(const std::shared_ptr<const OverlayImage>& image);
  std::span<const OverlayBatch> batches() const { return {batches_.data(), used_}; }

 private:
  std::vector<OverlayBatch> batches_;  // the first used_ are this frame's
  size_t used_ = 0;
};

inline void OverlayQueue::Clear() {
  for (size_t i = 0; i < used_; ++i) {
    batches_[i].vertices.clear();
    batches_[i].image.reset();
  }
  used_ = 0;
}

inline OverlayBatch& OverlayQueue::Batch(const std::shared_ptr<const OverlayImage>& image) {
  if (used_ > 0 && batches_[used_ - 1].image == image && batches_[used_ - 1].clipW == 0) return batches_[used_ - 1];
  if (used_ == batches_.size()) batches_.emplace_back();
  OverlayBatch& b = batches_[used_++];
  b.image = image;
  b.clipX = b.clipY = b.clipW = b.clipH = 0;
  return b;
}

}  // namespace engine
