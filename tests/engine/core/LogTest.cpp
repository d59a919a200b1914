#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

int g_textsBuilt = 0;
std::string Text(const char* what) {
  ++g_textsBuilt;
  return what;
}

int Halve(int v) {
  DEFLECT_FAIL_IF(v % 2 != 0, "math", Text("odd ") + std::to_string(v), -1);
  return v / 2;
}

void Store(int v, int& out) {
  DEFLECT_FAIL_ONCE_IF(v < 0, "store.negative", "store", Text("negative value"));
  out = v;
}

// The guard's contract: on failure one tagged warning and the given return (none in a void
// function); on success nothing logged and the message never built; the once form logs its
// key once per world.
TEST(Log, FailIfLogsTheTaggedTextAndReturnsOnlyWhenTheCheckFails) {
  test::TestWorld tw;
  g_textsBuilt = 0;
  EXPECT_EQ(Halve(8), 4);
  EXPECT_EQ(g_textsBuilt, 0);
  EXPECT_EQ(Halve(7), -1);
  int stored = 0;
  Store(5, stored);
  Store(-1, stored);
  Store(-2, stored);
  EXPECT_EQ(stored, 5);
  EXPECT_EQ(tw.LogLines(), (std::vector<std::string>{"math: odd 7", "store: negative value"}));
  ASSERT_EQ(tw.Events("log").size(), 2u);
  EXPECT_EQ(tw.Events("log")[0]["level"], "warning");
}

}  // namespace
