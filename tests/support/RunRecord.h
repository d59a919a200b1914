#pragma once
// Two runs compared frame by frame: what each frame's input looked like, to the bit, and the
// scene's digest after it. Tests of recording, replay and determinism collect one per run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine::test {

struct FrameRecord {
  std::string input;  // every touch record, key edge and pointer state; empty when idle
  uint64_t digest = 0;
  double realSeconds = 0;
  bool operator==(const FrameRecord&) const = default;
};

// Call after each World::Frame.
FrameRecord RecordFrame(World& world);

// The first frame where two runs differ, described; empty when they agree throughout.
std::string FirstDifference(const std::vector<FrameRecord>& a, const std::vector<FrameRecord>& b);

}  // namespace engine::test
