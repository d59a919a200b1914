// The steady frame of the real scene allocates nothing: counted, not timed, so it holds on a
// loaded machine. Measured where the frame goals are: the fifth level's busiest checkpoint.
#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"
#include "tests/support/BusiestCheckpoint.h"

namespace engine {
namespace {

TEST(FrameBudget, TheBusiestCheckpointPlaysWithoutAllocating) {
  test::BusiestCheckpoint scene(4, DEFLECT_TEST_DATA_DIR);
  ASSERT_TRUE(scene.ok()) << scene.error();
  ASSERT_GE(scene.enemies(), 6);  // the double grid: one row of six, none hiding another
  constexpr int kFrames = 300;
  int firstAllocating = -1;
  uint64_t made = 0;
  // Any allocation prints its stack as it happens; nothing in the loop allocates on its own.
  test::PrintAllocationStacks(true);
  for (int i = 0; i < kFrames && firstAllocating < 0; ++i) {
    uint64_t before = test::HeapAllocations();
    scene.Frame();
    made = test::HeapAllocations() - before;
    if (made > 0) firstAllocating = i;
  }
  test::PrintAllocationStacks(false);
  EXPECT_EQ(firstAllocating, -1) << "steady frame " << firstAllocating << " made " << made
                                 << " heap allocations (their stacks are printed above)";
}

}  // namespace
}  // namespace engine
