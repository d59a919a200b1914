// The real game scene's frame cost, headless and optimised: every authored level played to its
// busiest checkpoint, then measured standing there. Per level: median and worst frame time,
// how many times faster than real time headless play runs, the busiest frame's draw calls, and
// heap allocations per steady frame (malloc and new alike). Goals: <= 150 draw calls, 0
// allocations, >= 300x real time.
//
//   frame_bench [--frames N] [--level L]   (L from 1; other arguments, such as Google
//   Benchmark's, are ignored)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/BusiestCheckpoint.h"

using namespace engine;

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

struct Row {
  int level = 0, checkpoint = 0, enemies = 0;
  double medianUs = 0, worstUs = 0;
  int drawCalls = 0;
  double allocationsPerFrame = 0;
  uint64_t worstAllocations = 0;
};

bool Measure(int level, int frames, Row& row, int& levelCount) {
  test::BusiestCheckpoint scene(level, DEFLECT_BUILTIN_DATA_DIR, kFrameTime);
  levelCount = scene.levelCount();
  if (!scene.ok()) {
    std::fprintf(stderr, "frame_bench: %s\n", scene.error().c_str());
    return false;
  }
  row.level = level + 1;
  row.checkpoint = scene.checkpoint();
  row.enemies = scene.enemies();
  RenderSystem& rs = scene.world().System<RenderSystem>();
  std::vector<double> times;
  times.reserve(static_cast<size_t>(frames));
  uint64_t total = 0;
  for (int i = 0; i < frames; ++i) {
    uint64_t before = test::HeapAllocations();
    auto t0 = std::chrono::steady_clock::now();
    scene.Frame();
    auto t1 = std::chrono::steady_clock::now();
    uint64_t made = test::HeapAllocations() - before;
    total += made;
    row.worstAllocations = std::max(row.worstAllocations, made);
    times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    row.drawCalls = std::max(row.drawCalls, rs.stats().drawCalls);
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  row.medianUs = sorted[sorted.size() / 2];
  row.worstUs = sorted.back();
  row.allocationsPerFrame = static_cast<double>(total) / frames;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600, only = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--level") == 0) only = std::atoi(argv[i + 1]);
  }
  std::printf("%-5s %-10s %-7s %11s %10s %9s %10s %13s %11s\n", "level", "checkpoint", "enemies", "median_us",
              "worst_us", "realtime", "draw_calls", "allocs/frame", "worst_alloc");
  int first = only > 0 ? only - 1 : 0, levelCount = first + 1, failed = 0;
  for (int level = first; level < levelCount; ++level) {
    Row r;
    if (!Measure(level, frames, r, levelCount)) {
      ++failed;
      if (levelCount == 0) break;
      continue;
    }
    std::printf("%-5d %-10d %-7d %11.1f %10.1f %8.0fx %10d %13.2f %11llu\n", r.level, r.checkpoint, r.enemies,
                r.medianUs, r.worstUs, kFrameTime * 1e6 / r.medianUs, r.drawCalls, r.allocationsPerFrame,
                static_cast<unsigned long long>(r.worstAllocations));
    if (only > 0) break;
  }
  return failed ? 1 : 0;
}
