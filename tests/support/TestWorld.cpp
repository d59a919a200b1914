/*
 * Plays a World in fixed steps and reads its trace back for tests. Capture is switched on in the
 * constructor, before any frame, and the log queries are built on Events.
 */
#include "tests/support/TestWorld.h"

namespace engine::test {

static WorldOptions TestOptions(uint64_t seed) {
  WorldOptions o;
  o.seed = seed;
  o.quiet = true;
  return o;
}

TestWorld::TestWorld(double frameTime, uint64_t seed) : world_(TestOptions(seed)), frameTime_(frameTime) {
  world_.trace().SetCapture(true);
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) world_.Frame(frameTime_);
}

void TestWorld::RunFor(float seconds) {
  // Summed frame times can end a hair below the target; the epsilon keeps that from costing an
  // extra frame.
  double end = world_.clock().time + seconds;
  while (world_.clock().time < end - kTimeEpsilon) world_.Frame(frameTime_);
}

void TestWorld::PressKey(Key k) {
  // Down and up fall in separate frames, so the key is seen held for one.
  KeyDown(k);
  Step();
  KeyUp(k);
  Step();
}

std::vector<Json> TestWorld::Events(std::string_view kind) const {
  std::vector<Json> out;
  for (const Json& e : const_cast<World&>(world_).trace().captured())
    if (e.value("kind", "") == kind) out.push_back(e);
  return out;
}

std::vector<std::string> TestWorld::LogLines() const {
  std::vector<std::string> out;
  for (const Json& e : Events("log")) out.push_back(e.value("text", ""));
  return out;
}

// Matches a whole log text, not a part of one.
bool TestWorld::Logged(std::string_view text) const {
  for (const auto& l : LogLines())
    if (l == text) return true;
  return false;
}

}  // namespace engine::test
