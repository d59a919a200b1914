// The steady frame of the real scene allocates nothing: counted, not timed, so it holds on a
// loaded machine. Measured in the fight at the last level's busiest checkpoint: the shooters
// fire, a finger sweeps the saber through their bullets, sparks fly and the dead fall. After two
// seconds of it (the first touches, shots and deflections grow the storage they keep), a frame
// that makes objects (a death's pieces, a pool growing) may allocate; no other may.
#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"
#include "tests/support/BusiestCheckpoint.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr int kWarmUp = 120, kFrames = 600;

struct Allocating {
  int frame = -1;  // the first steady frame that allocated; -1: none
  uint64_t made = 0;
};

// Plays the fight; with printAt set, the allocations of that frame print their stacks. The
// run is the same every time, so a second run shows where the first one's frame allocated.
Allocating FirstAllocatingFrame(int printAt = -1) {
  test::BusiestCheckpoint scene(9, DEFLECT_TEST_DATA_DIR);
  EXPECT_TRUE(scene.ok()) << scene.error();
  EXPECT_GE(scene.enemies(), 6);  // the double grid: one row of six, none hiding another
  for (int i = 0; i < kWarmUp && scene.ok(); ++i) {
    scene.SweepFinger(i);
    scene.Frame();
  }
  for (int i = kWarmUp; i < kWarmUp + kFrames && scene.ok(); ++i) {
    scene.SweepFinger(i);
    const size_t objects = scene.world().objectCount();
    const uint64_t before = test::HeapAllocations();
    test::PrintAllocationStacks(i == printAt);
    scene.Frame();
    test::PrintAllocationStacks(false);
    const uint64_t made = test::HeapAllocations() - before;
    if (made > 0 && scene.world().objectCount() == objects) return {i, made};
  }
  return {};
}

TEST(FrameBudget, TheBusiestCheckpointFightsWithoutAllocating) {
  const Allocating first = FirstAllocatingFrame();
  if (first.frame >= 0) FirstAllocatingFrame(first.frame);
  EXPECT_EQ(first.frame, -1) << "steady frame " << first.frame << " made " << first.made
                             << " heap allocations (their stacks are printed above)";
}

// A blink, a flash, a wait: routines restarted in play, cut short or run out, take their frames
// from the recycled pool once it holds as many as are alive at once.
struct Blinker : Component {
  RoutineHandle running;
  int steps = 0;
  Routine Blink() {
    ++steps;
    co_await NextFrame();
    co_await WaitForSeconds(0.05f);
    ++steps;
  }
  void Restart() {
    StopRoutine(running);
    running = StartRoutine(Blink());
  }
};

TEST(FrameBudget, RestartingARoutineAllocatesNothingOnceThePoolIsWarm) {
  World world;
  Blinker* blinker = world.CreateObject("blinker")->AddComponent<Blinker>();
  auto play = [&](int cycles) {
    for (int i = 0; i < cycles; ++i) {
      blinker->Restart();                  // run out before the next restart ...
      for (int f = 0; f < 6; ++f) world.Frame(1.0 / 60);
      blinker->Restart();                  // ... or cut short by it
      world.Frame(1.0 / 60);
    }
  };
  play(3);
  const int before = blinker->steps;
  const uint64_t allocations = test::HeapAllocations();
  play(20);
  EXPECT_EQ(test::HeapAllocations() - allocations, 0u);
  EXPECT_GT(blinker->steps, before + 20);  // the routines did run
}

}  // namespace
}  // namespace engine
