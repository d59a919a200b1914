#pragma once
// A fingerprint of the whole scene: every live object's name, active flag and world pose, in
// creation order, hashed over their exact bits (FNV-1a, 64 bits). Two runs that agree on it
// frame after frame have not parted; the first frame where they differ is where to look.
// `deflect --digest N` traces it; tests compare it frame by frame.
#include <cstdint>

#include "engine/core/World.h"

namespace engine {

class StateDigest : public WorldSystem {
 public:
  explicit StateDigest(World& world) : world_(world) {}

  // Traces {"kind":"digest","objects":N,"value":"<16 hex digits>"} at the end of every
  // interval-th frame; 0 (the default) traces nothing.
  void SetInterval(int frames) { interval_ = frames; }
  void OnEndFrame() override;

  static uint64_t Of(const World& world);

 private:
  World& world_;
  int interval_ = 0;
};

}  // namespace engine
