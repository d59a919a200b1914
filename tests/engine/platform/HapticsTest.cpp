/*
 * Checks that vibration calls are traced whether or not a device exists, and that a device is
 * driven only when there is something to feel. The parameterised cases go through the fallback
 * service and compare trace fields. The later tests install a service with a fake device and
 * compare what reached the device with what was traced.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Writes each device call as one line into a log it does not own, which must outlive it. A pattern
// is recorded by its length and repeat index, not its timings.
struct FakeDevice : HapticDevice {
  std::vector<std::string>* log;
  explicit FakeDevice(std::vector<std::string>* l) : log(l) {}
  void Rumble(int64_t ms) override { log->push_back("rumble " + std::to_string(ms)); }
  void Play(const std::vector<int64_t>& p, int repeat) override {
    log->push_back("play " + std::to_string(p.size()) + " " + std::to_string(repeat));
  }
  void Stop() override { log->push_back("stop"); }
};

struct VibrateCase {
  const char* what;
  void (*call)(Haptics&);
  Json expected;  // fields after frame/time/kind
};

class VibrateTrace : public ::testing::TestWithParam<VibrateCase> {};

TEST_P(VibrateTrace, EveryCallIsTracedWithoutADevice) {
  test::TestWorld tw;
  Haptics& h = Haptics::Current();  // no service set: the trace-only fallback
  EXPECT_FALSE(h.HasVibrator());
  GetParam().call(h);
  auto events = tw.Events("vibrate");
  // Stops the test here when the count is wrong, since events[0] is read next.
  ASSERT_EQ(events.size(), 1u);
  Json e = events[0];
  e.erase("frame");
  e.erase("time");
  e.erase("kind");
  EXPECT_EQ(e, GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, VibrateTrace,
    ::testing::Values(
        VibrateCase{"ms", [](Haptics& h) { h.Vibrate(100); }, Json{{"ms", 100}}},
        VibrateCase{"default", [](Haptics& h) { h.Vibrate(); }, Json{{"ms", Haptics::kDefaultVibrateMs}}},
        VibrateCase{"negative clamps", [](Haptics& h) { h.Vibrate(-5); }, Json{{"ms", 0}}},
        // Off, on, off, on: only the on-times count towards ms.
        VibrateCase{"pattern once", [](Haptics& h) { h.Vibrate({50, 100, 20, 30}, -1); },
                    Json{{"ms", 130}, {"pattern", {50, 100, 20, 30}}}},
        VibrateCase{"pattern repeating", [](Haptics& h) { h.Vibrate({0, 200, 100}, 1); },
                    Json{{"ms", 200}, {"pattern", {0, 200, 100}}, {"repeat", 1}}},
        VibrateCase{"cancel", [](Haptics& h) { h.Cancel(); }, Json{{"ms", 0}, {"cancel", true}}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the spaces in the description
      // are replaced.
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST(Haptics, WorldServiceDrivesItsDeviceAndStillTraces) {
  test::TestWorld tw;
  std::vector<std::string> log;
  Haptics service(std::make_unique<FakeDevice>(&log));
  tw->SetService<Haptics>(&service);
  Haptics& h = Haptics::Current();
  ASSERT_EQ(&h, &service);
  EXPECT_TRUE(h.HasVibrator());
  h.Vibrate(100);
  // Ten off and twenty on: there is on-time, so the device plays it, repeating from index 0.
  h.Vibrate({10, 20}, 0);
  h.Vibrate(0);           // nothing to feel
  h.Vibrate({30, 0}, -1);  // no on-time either
  h.Cancel();
  EXPECT_EQ(log, (std::vector<std::string>{"rumble 100", "play 2 0", "stop"}));
  // All five calls are traced, including the two that never reached the device.
  EXPECT_EQ(tw.Events("vibrate").size(), 5u);
}

TEST(Haptics, RepeatPastThePatternPlaysOnceAndWarns) {
  test::TestWorld tw;
  std::vector<std::string> log;
  Haptics service(std::make_unique<FakeDevice>(&log));
  tw->SetService<Haptics>(&service);
  // Index 5 lies beyond a pattern of two entries, so the device gets -1, meaning no repeat, and
  // the trace leaves the field out.
  Haptics::Current().Vibrate({0, 40}, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"play 2 -1"}));
  EXPECT_FALSE(tw.Events("vibrate")[0].contains("repeat"));
  EXPECT_EQ(tw.Events("log").size(), 1u);
}

}  // namespace
