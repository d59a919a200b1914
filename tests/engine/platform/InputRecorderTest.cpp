// A recording fed back through the script player must give every frame the input the recorded
// run sampled, to the bit, on the same frame and with the same frame time.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/InputRecorder.h"
#include "engine/platform/ScriptedInput.h"
#include "tests/support/RunRecord.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Frame {
  double dt;
  std::function<void(InputState&)> queue;  // what the platform queued before this frame
};

std::string ReadAll(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(InputRecorder, ItsRecordingReplaysEveryFramesInputToTheBit) {
  // Uneven frames as a window has them: a hitch past the frame cap, a frame of no time at all
  // and one shorter than the scripts' time slack, so that only exact times land right.
  const Frame frames[] = {
      {0.0161, [](InputState& in) { in.SetPointerPosition({10, 10}); in.SetPointerPosition({20.25f, 20}); }},
      {0.0213, [](InputState& in) {
         in.QueueFingerDown(0, {100, 100});
         in.QueueFingerMove(0, {110, 100});  // waits a frame behind the down, then only the last counts
         in.QueueFingerMove(0, {120.3f, 101});
       }},
      {0.5, [](InputState& in) {
         in.QueueFingerMove(0, {130, 104});
         in.QueueFingerUp(0, {131, 104});
         in.QueueFingerDown(0, {300, 300});  // the finger already changed: next frame
       }},
      {0.0, [](InputState& in) { in.QueueFingerDown(3, {5, 5}); in.QueueKeyDown(Key::T); in.QueueKeyUp(Key::T); }},
      {1e-7, [](InputState& in) {
         in.QueueFingerMove(0, {301, 302});  // another finger's moves do not supersede it
         for (int i = 0; i < 20; ++i) in.QueueFingerMove(3, {5.0f + static_cast<float>(i) / 3, 7});
         in.QueueApplicationResume();
       }},
      {0.0167, [](InputState& in) { in.QueueCancelAllFingers(); in.QueueKeyDown(Key::Space); }},
      {0.0089, [](InputState& in) { in.QueueKeyUp(Key::Space); in.SetPointerPosition({640, 1900}); }},
      {0.0167, [](InputState&) {}},
  };
  test::TempDirectory dir("deflect-recorder");
  const std::string path = (dir.path() / "run.jsonl").string();
  ScriptRecording start;
  start.seed = 18446744073709551615ull;
  start.prefs = {{"CurrentLevel", 3}};

  std::vector<test::FrameRecord> recorded;
  {
    test::TestWorld tw;
    std::string error;
    auto recorder = InputRecorder::Open(tw.world(), path, start, &error);
    ASSERT_NE(recorder, nullptr) << error;
    for (const Frame& f : frames) {
      f.queue(tw->input());
      tw->Frame(f.dt);
      recorded.push_back(test::RecordFrame(tw.world()));
    }
    EXPECT_TRUE(recorder->ok());
    EXPECT_EQ(recorder->frames(), 8);
  }

  const std::string text = ReadAll(path);
  EXPECT_EQ(Count(text, "\"dt\""), 8);
  EXPECT_EQ(Count(text, "\"hover\""), 2);   // the first frame's first hover is superseded
  EXPECT_EQ(Count(text, "\"moved\""), 4);   // the last of each finger's run of moves in a frame
  ScriptError error;
  auto script = InputScript::Parse(text, &error);
  ASSERT_TRUE(script) << error.text();
  ASSERT_TRUE(script->recording);
  EXPECT_EQ(script->recording->seed, start.seed);
  EXPECT_EQ(script->recording->prefs, start.prefs);
  ASSERT_EQ(script->frameTimes.size(), 8u);

  std::vector<test::FrameRecord> replayed;
  test::TestWorld tw;
  const std::vector<double> times = script->frameTimes;
  auto& player = tw->System<ScriptedInput>();
  player.Play(std::move(*script));
  for (double dt : times) {
    tw->Frame(dt);
    replayed.push_back(test::RecordFrame(tw.world()));
  }
  EXPECT_TRUE(player.finished());
  EXPECT_EQ(test::FirstDifference(recorded, replayed), "");
  EXPECT_NE(recorded[4].input.find("resumed"), std::string::npos);  // the comparison saw something
}

TEST(InputRecorder, AFileThatCannotBeCreatedIsRefusedWithTheReason) {
  test::TestWorld tw;
  std::string error;
  EXPECT_EQ(InputRecorder::Open(tw.world(), "/nonexistent/deflect/run.jsonl", {}, &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/deflect/run.jsonl: "), std::string::npos) << error;
}

}  // namespace
