#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace engine::physics_detail {

namespace {

// Classes of 16 bytes to 1 MB by powers of two; each block is preceded by a 16-byte header
// holding its class, so blocks stay 16-byte aligned as malloc's are.
constexpr size_t kMinShift = 4, kMaxShift = 20;
constexpr size_t kClasses = kMaxShift - kMinShift + 1;
constexpr size_t kHeader = 16;
constexpr size_t kSlabBytes = size_t{4} << 20;
constexpr size_t kMaxSlabs = 256;  // 1 GB of Bullet memory before blocks go to the heap

struct FreeBlock {
  FreeBlock* next;
};

class Recycler {
 public:
  void* Allocate(size_t size) {
    size_t c = ClassOf(size);
    if (c >= kClasses) return std::malloc(size);
    if (FreeBlock* b = free_[c]) {
      free_[c] = b->next;
      return b;
    }
    const size_t bytes = kHeader + (size_t{1} << (c + kMinShift));
    if (static_cast<size_t>(end_ - cursor_) < bytes && !NewSlab()) return std::malloc(size);
    char* block = cursor_ + kHeader;
    *reinterpret_cast<size_t*>(cursor_) = c;
    cursor_ += bytes;
    return block;
  }

  void Free(void* p) {
    if (!p) return;
    if (!Owns(p)) {
      std::free(p);
      return;
    }
    const size_t c = *reinterpret_cast<size_t*>(static_cast<char*>(p) - kHeader);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_[c];
    free_[c] = b;
  }

 private:
  static size_t ClassOf(size_t size) {
    size_t c = 0;
    while ((size_t{1} << (c + kMinShift)) < size) ++c;
    return c;
  }
  bool NewSlab() {
    if (slabCount_ == kMaxSlabs) return false;
    char* slab = static_cast<char*>(std::malloc(kSlabBytes));
    if (!slab) return false;
    slabs_[slabCount_++] = slab;
    cursor_ = slab;
    end_ = slab + kSlabBytes;
    return true;
  }
  bool Owns(const void* p) const {
    const char* q = static_cast<const char*>(p);
    for (size_t i = 0; i < slabCount_; ++i)
      if (q >= slabs_[i] && q < slabs_[i] + kSlabBytes) return true;
    return false;
  }

  std::array<FreeBlock*, kClasses> free_{};
  std::array<char*, kMaxSlabs> slabs_{};  // reachable until exit, so never reported as leaked
  size_t slabCount_ = 0;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
};

Recycler g_recycler;

void* RecycledAlloc(size_t size) { return g_recycler.Allocate(size); }
void RecycledFree(void* p) { g_recycler.Free(p); }

}  // namespace

void UseRecycledBulletMemory() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(&RecycledAlloc, &RecycledFree);
    return true;
  }();
  (void)installed;
}

}  // namespace engine::physics_detail
