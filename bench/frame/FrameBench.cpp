// The real game scene's frame cost in the fight, headless and optimised. Every level of the data
// (levels.json as the game reads it, so a new level is measured without a change here) is
// played checkpoint by checkpoint: at each one a scripted finger sweeps the saber while the
// enemies fight back (shooters fire, the saber turns bullets back into them, sparks fly, runners
// and the boss walk their agents, the dead are cut into pieces), for as long as the checkpoint
// has enemies alive and a second after, at most --frames frames. Then the rest are struck down
// and play walks on to the next. A level's heaviest checkpoint is the one with the highest
// median frame; its row gives the median and the worst frame (game, physics, navigation and
// render submission to the recording device), the busiest frame's draw calls, heap
// allocations (malloc and new alike) per steady frame, and the most bullets, sparks, agents and
// pieces in play at once. A steady frame is one that makes no object (a spawn, a cut, a pool
// growing on first use do, and are counted apart). x real time is the whole level as played
// here, frame time over the wall time of its scene build and its frames.
//
// Goals: worst frame <= 800 us, 0 allocations per steady frame, >= 300x real time.
//
//   frame_bench [--frames N] [--level L] [--checkpoints]
//   (L from 1; --checkpoints prints every checkpoint's row; other arguments, such as Google
//   Benchmark's, are ignored)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSystem.h"
#include "src/presentation/AutoDestroy.h"
#include "src/presentation/ObjectPooler.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LevelPlay.h"

using namespace engine;

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr double kGoalWorstUs = 800, kGoalRealtime = 300;
constexpr int kTailFrames = 60;  // after the checkpoint's last death: its pieces and sparks

struct InPlay {
  int bullets = 0, sparks = 0, agents = 0, pieces = 0;
  void Max(const InPlay& o) {
    bullets = std::max(bullets, o.bullets);
    sparks = std::max(sparks, o.sparks);
    agents = std::max(agents, o.agents);
    pieces = std::max(pieces, o.pieces);
  }
};

struct Row {
  int checkpoint = 0, enemies = 0, frames = 0, steadyFrames = 0, drawCalls = 0;
  double medianUs = 0, worstUs = 0;
  uint64_t steadyAllocations = 0, worstSteadyAllocations = 0, madeAllocations = 0;
  InPlay peak;
  double AllocationsPerSteadyFrame() const {
    return steadyFrames ? static_cast<double>(steadyAllocations) / steadyFrames : 0;
  }
};

int ActiveCopies(const ObjectPooler& pooler, PoolId id) {
  int n = 0;
  for (const auto& copy : pooler.PoolObjectList[static_cast<size_t>(id)].m_PoolList)
    if (copy && copy->activeSelf()) ++n;
  return n;
}

// Counted outside the timed frame: the searches allocate.
InPlay Count(World& world) {
  InPlay n;
  if (const ObjectPooler* pooler = ObjectPooler::instance) {
    n.bullets = ActiveCopies(*pooler, PoolId::RifleBullets) + ActiveCopies(*pooler, PoolId::GloveProjectiles);
    n.sparks = ActiveCopies(*pooler, PoolId::DeflectionSparks) + ActiveCopies(*pooler, PoolId::SaberThrowHits);
  }
  for (NavMeshAgent* a : world.FindObjectsOfType<NavMeshAgent>())
    if (a->isActiveAndEnabled()) ++n.agents;
  n.pieces = static_cast<int>(world.FindObjectsOfType<AutoDestroy>().size());
  return n;
}

// Plays checkpoint k from the player's arrival while it has enemies alive, then kTailFrames
// more, at most frames in all.
Row Fight(test::LevelPlay& play, int k, int frames, int& fingerFrame) {
  World& world = play.world();
  RenderSystem& rs = world.System<RenderSystem>();
  Row row;
  row.checkpoint = k;
  row.enemies = play.Alive(k);
  std::vector<double> times;
  times.reserve(static_cast<size_t>(frames));
  for (int tail = 0; row.frames < frames && tail < kTailFrames; ++row.frames) {
    if (!play.CheckpointActive(k)) ++tail;
    play.SweepFinger(fingerFrame++);
    const size_t objects = world.objectCount();
    const uint64_t before = test::HeapAllocations();
    const auto t0 = std::chrono::steady_clock::now();
    play.Frame();
    const auto t1 = std::chrono::steady_clock::now();
    const uint64_t made = test::HeapAllocations() - before;
    times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (world.objectCount() > objects) {
      row.madeAllocations += made;
    } else {
      ++row.steadyFrames;
      row.steadyAllocations += made;
      row.worstSteadyAllocations = std::max(row.worstSteadyAllocations, made);
    }
    row.drawCalls = std::max(row.drawCalls, rs.stats().drawCalls);
    row.peak.Max(Count(world));
  }
  std::sort(times.begin(), times.end());
  row.medianUs = times[times.size() / 2];
  row.worstUs = times.back();
  return row;
}

void PrintHeader() {
  std::printf("%-5s %-4s %-7s %6s %10s %9s %9s %6s %12s %11s %12s %s\n", "level", "cp", "enemies", "frames",
              "median_us", "worst_us", "realtime", "draws", "allocs/frame", "worst_alloc", "made_frames",
              "peak bullets/sparks/agents/pieces");
}

void PrintRow(const char* level, const Row& r, double realtime) {
  char x[32] = "";
  if (realtime > 0) std::snprintf(x, sizeof x, "%.0fx", realtime);
  std::printf("%-5s %-4d %-7d %6d %10.1f %9.1f %9s %6d %12.2f %11llu %12d %d/%d/%d/%d\n", level, r.checkpoint + 1,
              r.enemies, r.frames, r.medianUs, r.worstUs, x, r.drawCalls, r.AllocationsPerSteadyFrame(),
              static_cast<unsigned long long>(r.worstSteadyAllocations), r.frames - r.steadyFrames, r.peak.bullets,
              r.peak.sparks, r.peak.agents, r.peak.pieces);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 900, only = 0;
  bool everyCheckpoint = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--checkpoints") == 0) everyCheckpoint = true;
    if (i + 1 >= argc) continue;
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--level") == 0) only = std::atoi(argv[i + 1]);
  }
  std::printf("frame_bench: each level's heaviest checkpoint in the fight (1/60 s frames, at most %d a checkpoint)\n",
              frames);
  PrintHeader();
  test::LevelPlay::Options options;
  options.frameTime = kFrameTime;
  options.endless = true;
  int first = only > 0 ? only - 1 : 0, levelCount = first + 1, failed = 0;
  double worstUs = 0, slowest = 1e30, mostAllocations = 0;
  for (int level = first; level < levelCount && (only == 0 || level == first); ++level) {
    test::LevelPlay play(level, {DEFLECT_BUILTIN_DATA_DIR}, options);
    levelCount = std::max(levelCount, play.levelCount());
    if (play.ok()) {
      // Bullets that get past the saber pass the player by, so the fight is the same whatever
      // the finger misses; the lives spared for the rest keep the level going.
      if (GameObject* zone = play.world().Find("HitZone"))
        if (auto* trigger = zone->GetComponent<Collider>()) trigger->SetEnabled(false);
    }
    std::vector<Row> rows;
    int fingerFrame = 0;
    for (int k = 0; k < play.checkpointCount() && play.ReachCheckpoint(k); ++k)
      rows.push_back(Fight(play, k, frames, fingerFrame));
    if (!play.ok() || rows.empty()) {
      std::fprintf(stderr, "frame_bench: level %d: %s\n", level + 1,
                   play.ok() ? "no checkpoint with enemies" : play.error().c_str());
      ++failed;
      if (play.levelCount() == 0) break;
      continue;
    }
    const double realtime = play.world().clock().unscaledTime / play.playSeconds();
    const Row& heaviest =
        *std::max_element(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.medianUs < b.medianUs; });
    char name[16];
    std::snprintf(name, sizeof name, "%d", level + 1);
    PrintRow(name, heaviest, realtime);
    if (everyCheckpoint)
      for (const Row& r : rows) PrintRow("", r, 0);
    worstUs = std::max(worstUs, heaviest.worstUs);
    slowest = std::min(slowest, realtime);
    for (const Row& r : rows) mostAllocations = std::max(mostAllocations, r.AllocationsPerSteadyFrame());
  }
  if (levelCount > first && failed < levelCount - first)
    std::printf("goals: worst heaviest-checkpoint frame %.1f us (<= %.0f: %s); steady allocations at most %.2f a "
                "frame (0: %s); slowest level %.0fx real time (>= %.0fx: %s)\n",
                worstUs, kGoalWorstUs, worstUs <= kGoalWorstUs ? "met" : "missed", mostAllocations,
                mostAllocations == 0 ? "met" : "missed", slowest, kGoalRealtime,
                slowest >= kGoalRealtime ? "met" : "missed");
  return failed ? 1 : 0;
}
