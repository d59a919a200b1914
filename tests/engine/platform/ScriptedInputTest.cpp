/*
 * Takes input scripts from text to effect: JSON lines are parsed into time-ordered actions, bad
 * lines are rejected with a located message, and good scripts are replayed in a test world. Parse
 * gives back a script or fills a ScriptError with line and reason. For playback a test hands the
 * script to the world's ScriptedInput, steps frames, and reads the outcome from the static Input
 * queries or from a Recorder component that writes down what it saw. Play has to come before the
 * stepping, because an event may be due on the very first frame.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/platform/ScriptedInput.h"
#include "engine/platform/WidgetLocator.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// One row of the rejection table: a script line that must fail and a fragment its message must
// contain. Matching a fragment lets the wording around it change without touching the table.
struct BadLine {
  const char* line;
  const char* why;  // part of the message
};

class ScriptParseErrors : public ::testing::TestWithParam<BadLine> {};

// The bad line sits between valid ones, so a single fault is enough to reject the whole script. A
// counter that skipped the empty line would report 2 here instead of 3.
TEST_P(ScriptParseErrors, NameTheLineAndWhy) {
  // A good line and a blank one first, so the reported number counts every line.
  std::string text = "{\"t\":0,\"tap\":[1,2]}\n\n" + std::string(GetParam().line) + "\n{\"t\":9,\"tap\":[1,2]}\n";
  ScriptError err;
  EXPECT_FALSE(InputScript::Parse(text, &err));
  EXPECT_EQ(err.line, 3);
  EXPECT_NE(err.message.find(GetParam().why), std::string::npos) << err.message;
  // rfind with position 0 can match only at the start, so this checks that text() begins with the
  // location.
  EXPECT_EQ(err.text().rfind("line 3: ", 0), 0u);
}

// Some fragments pin more than the reason. In the 1e400 row the overflow is reported at column 10,
// the last digit of the number when the opening brace is column 1. Rows for misspelt or misplaced
// fields show that unknown names are errors, so a typo cannot be dropped in silence.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseErrors,
    ::testing::Values(BadLine{"{\"t\":1,\"tap\":[1,2]", "not valid JSON"}, BadLine{"[1,2]", "JSON object"},
                      BadLine{"{\"tap\":[1,2]}", "missing \"t\""}, BadLine{"{\"t\":\"1\",\"tap\":[1,2]}", "\"t\" must be a number"},
                      BadLine{"{\"t\":-1,\"tap\":[1,2]}", "negative"}, BadLine{"{\"t\":1}", "no action"},
                      BadLine{"{\"t\":1,\"tap\":[1,2],\"key\":\"T\"}", "more than one action"},
                      BadLine{"{\"t\":1,\"touch\":\"pressed\",\"x\":1,\"y\":2}", "began, moved, ended or cancelled"},
                      BadLine{"{\"t\":1,\"touch\":\"began\",\"x\":1}", "missing \"y\""},
                      BadLine{"{\"t\":1,\"touch\":\"began\",\"x\":1,\"y\":2,\"finger\":-1}", "\"finger\""},
                      BadLine{"{\"t\":1,\"touch\":\"began\",\"x\":1,\"y\":2,\"finger\":0.5}", "\"finger\""},
                      BadLine{"{\"t\":1,\"touch\":\"began\",\"x\":1,\"y\":2,\"fnger\":1}", "unknown field \"fnger\""},
                      BadLine{"{\"t\":1,\"tap\":[1]}", "[x, y]"}, BadLine{"{\"t\":1,\"tap\":\"here\"}", "[x, y]"},
                      BadLine{"{\"t\":1,\"swipe\":{\"from\":[0,0],\"duration\":0.1}}", "missing \"to\""},
                      BadLine{"{\"t\":1,\"swipe\":{\"from\":[0,0],\"to\":[1,1]}}", "missing \"duration\""},
                      BadLine{"{\"t\":1,\"swipe\":{\"from\":[0,0],\"to\":[1,1],\"duration\":0}}", "more than 0"},
                      BadLine{"{\"t\":1,\"swipe\":{\"from\":[0,0],\"to\":[1,1],\"duration\":1,\"speed\":2}}", "in \"swipe\""},
                      BadLine{"{\"t\":1,\"key\":\"Hyper\"}", "unknown key \"Hyper\""},
                      BadLine{"{\"t\":1,\"key\":\"T\",\"hold\":-0.1}", "\"hold\""},
                      BadLine{"{\"t\":1,\"click\":\"\"}", "object name"},
                      BadLine{"{\"t\":1,\"tap\":[1,2],\"a\\nb\":1}", "unknown field \"a\\nb\""},  // one line, always
                      BadLine{"{\"t\":1e400,\"tap\":[1,2]}", "column 10: number overflow"},
                      BadLine{"{\"t\":1,\"tap\":[1,2],\"t\":2}", "\"t\" is given twice"},
                      BadLine{"{\"t\":1,\"keydown\":\"Hyper\"}", "unknown key \"Hyper\""},
                      BadLine{"{\"t\":1,\"keyup\":\"T\",\"hold\":1}", "unknown field \"hold\""},
                      BadLine{"{\"t\":1,\"hover\":[1]}", "\"hover\" must be [x, y]"},
                      BadLine{"{\"t\":1,\"app\":\"paused\"}", "\"app\" must be \"resumed\""},
                      BadLine{"{\"dt\":-0.1}", "\"dt\" must not be negative"},
                      BadLine{"{\"dt\":0.1,\"t\":1}", "a frame line holds only \"dt\""},
                      BadLine{"{\"recording\":{\"screen\":[1080,1920],\"prefs\":{}}}", "missing \"seed\""},
                      BadLine{"{\"recording\":{\"seed\":-1,\"screen\":[1080,1920],\"prefs\":{}}}", "\"seed\""},
                      BadLine{"{\"recording\":{\"seed\":1,\"screen\":[0,1920],\"prefs\":{}}}", "width"},
                      BadLine{"{\"recording\":{\"seed\":1,\"screen\":[9,9],\"prefs\":{\"CurrentLevel\":1.5}}}",
                              "preference \"CurrentLevel\""},
                      BadLine{"{\"t\":1,\"tap\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                              "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
                              "nested deeper"}));

TEST(InputScript, OrdersByTimeKeepingFileOrderForTies) {
  auto s = InputScript::Parse(
      "{\"t\":2,\"key\":\"t\"}\r\n{\"t\":1,\"tap\":[5,6],\"finger\":2}\n{\"t\":2,\"click\":\"PlayButton\"}\n"
      "{\"t\":0.5,\"touch\":\"cancelled\"}");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->actions.size(), 4u);
  EXPECT_EQ(s->actions[0].kind, ScriptAction::Kind::Touch);
  EXPECT_EQ(s->actions[1].finger, 2);
  EXPECT_EQ(s->actions[2].key, Key::T);
  EXPECT_EQ(s->actions[3].object, "PlayButton");
  // An action keeps its source line through the sort, which lets a playback message name the line
  // in the file.
  EXPECT_EQ(s->actions[3].line, 3);
}

// In a recording the "dt" lines mark frames, and an event belongs to the frame line above it. The
// seed is the largest unsigned 64-bit value, which a double cannot hold exactly, so it has to be
// read as an integer.
TEST(InputScript, ARecordingPlaysItsLinesOnTheirFramesWhateverTheirTimes) {
  const char* header = "{\"recording\":{\"seed\":18446744073709551615,\"screen\":[720,1280],\"prefs\":{\"A\":-2}}}\n";
  ScriptError err;
  EXPECT_FALSE(InputScript::Parse(std::string(header) + header, &err));
  EXPECT_EQ(err.line, 2);
  EXPECT_EQ(err.message, "a second \"recording\" line");

  // Three frames, the second of no length: its key press shares the first frame's time yet
  // must wait for its own frame.
  auto s = InputScript::Parse(std::string(header) +
                              "{\"dt\":0.25}\n{\"t\":0.25,\"keydown\":\"T\"}\n{\"dt\":0}\n"
                              "{\"t\":0.25,\"keyup\":\"T\"}\n{\"dt\":0.5}\n{\"t\":0.75,\"keydown\":\"T\"}\n");
  ASSERT_TRUE(s) << err.text();
  ASSERT_TRUE(s->recording);
  EXPECT_EQ(s->recording->seed, 18446744073709551615ull);
  EXPECT_EQ(s->recording->screenWidth, 720);
  EXPECT_EQ(s->recording->prefs, (std::vector<std::pair<std::string, int>>{{"A", -2}}));
  EXPECT_EQ(s->frameTimes, (std::vector<double>{0.25, 0, 0.5}));
  test::TestWorld tw;
  auto& player = tw->System<ScriptedInput>();
  player.Play(*s);
  std::vector<std::string> edges;
  // The frames end at 0.25, 0.25 and 0.75 s. Played by time alone, the press and the release would
  // both be due on the first frame. The world is stepped with the script's own lengths, zero
  // included, so that its frames match the recorded ones.
  for (double dt : s->frameTimes) {
    tw->Frame(dt);
    edges.push_back(Input::GetKeyDown(Key::T) ? "down" : Input::GetKeyUp(Key::T) ? "up" : "");
  }
  EXPECT_EQ(edges, (std::vector<std::string>{"down", "up", "down"}));
  EXPECT_TRUE(player.finished());
}

TEST(InputScript, OnlyAReadableRegularFileLoads) {
  // A FIFO or /dev/zero would block or read for ever; a directory would play as empty.
  const std::pair<const char*, const char*> cases[] = {
      {"/nonexistent/deflect/input.jsonl", "cannot be read"},
      {"/", "is a directory"},
      {"/dev/zero", "is not a regular file (a character device)"},
  };
  for (const auto& [path, why] : cases) {
    SCOPED_TRACE(path);
    ScriptError err;
    EXPECT_FALSE(InputScript::Load(path, &err));
    // Script lines count from 1, so 0 stands for a failure that belongs to no line.
    EXPECT_EQ(err.line, 0);
    EXPECT_NE(err.message.find(why), std::string::npos) << err.message;
  }
}

// What one frame's input looked like, as a line per touch and key edge.
struct Recorder : Component {
  // Gets one entry per Tick, empty when there was no input, so the index is the frame number
  // counted from the component's first frame.
  std::vector<std::string> frames;
  void Tick() override {
    std::string s;
    for (const Touch& t : world().input().touches()) {
      // Indexed by the numeric value of TouchPhase, so the words must stay in the enum's order; a
      // phase added or moved there would mislabel records or read past the array.
      static const char* kPhase[] = {"began", "moved", "stationary", "ended", "cancelled"};
      s += std::to_string(t.fingerId) + ":" + kPhase[static_cast<int>(t.phase)] + "@" + std::to_string(int(t.position.x)) +
           "," + std::to_string(int(t.position.y)) + " ";
    }
    // Only these two keys are recorded; a script that presses another one leaves no trace here.
    for (Key k : {Key::T, Key::Space}) {
      // A key yields at most one word per frame. Edges are tested before the held state, so a
      // press is recorded as down even if the key already counts as held on that frame.
      if (Input::GetKeyDown(k)) s += std::string(KeyName(k)) + ":down ";
      else if (Input::GetKeyUp(k)) s += std::string(KeyName(k)) + ":up ";
      else if (Input::GetKey(k)) s += std::string(KeyName(k)) + ":held ";
    }
    // Drops the trailing separator. Calling pop_back on an empty string is undefined, hence the
    // check.
    if (!s.empty()) s.pop_back();
    frames.push_back(s);
  }
};

struct PlayCase {
  const char* name;
  const char* script;
  std::map<int, std::string> expected;  // frame index (0 = first frame) -> record; other frames empty
  // Has to reach past the last event, to show that nothing follows it and because the player must
  // report itself finished afterwards.
  int frames;
};

class ScriptPlayback : public ::testing::TestWithParam<PlayCase> {};

// A swipe from x 300 to 800 in 0.4 s covers 500 units, 125 per frame: began at 300, moved at 425,
// 550 and 675, ended at 800. At half speed game time gains only 0.05 s per frame, so a player that
// followed it would run late and miss the expected frames.
TEST_P(ScriptPlayback, QueuesEventsOnUnscaledTime) {
  // Frames of 0.1 s keep the tables short. Game time runs at half speed: scripts do not care.
  test::TestWorld tw(0.1f);
  tw->clock().timeScale = 0.5f;
  auto* rec = tw->CreateObject("rec")->AddComponent<Recorder>();
  auto script = InputScript::Parse(GetParam().script);
  ASSERT_TRUE(script);
  auto& player = tw->System<ScriptedInput>();
  player.Play(*script);
  tw.Step(GetParam().frames);
  for (int i = 0; i < GetParam().frames; ++i) {
    // A frame absent from the table is compared with an empty record, so unexpected extra input
    // fails as well.
    auto it = GetParam().expected.find(i);
    EXPECT_EQ(rec->frames.at(static_cast<size_t>(i)), it == GetParam().expected.end() ? "" : it->second) << "frame " << i;
  }
  EXPECT_TRUE(player.finished());
}

// Frame i runs at unscaled time 0.1 * (i + 1).
INSTANTIATE_TEST_SUITE_P(
    Actions, ScriptPlayback,
    ::testing::Values(
        PlayCase{"tap", "{\"t\":0.2,\"tap\":[540,960]}", {{1, "0:began@540,960"}, {2, "0:ended@540,960"}}, 4},
        PlayCase{"touch",
                 "{\"t\":0.1,\"touch\":\"began\",\"x\":10,\"y\":20,\"finger\":1}\n"
                 "{\"t\":0.2,\"touch\":\"moved\",\"x\":15,\"y\":20,\"finger\":1}\n"
                 "{\"t\":0.4,\"touch\":\"ended\",\"x\":30,\"y\":20,\"finger\":1}\n"
                 "{\"t\":0.4,\"touch\":\"began\",\"x\":1,\"y\":2}\n{\"t\":0.5,\"touch\":\"cancelled\"}",
                 {{0, "1:began@10,20"}, {1, "1:moved@15,20"}, {2, "1:stationary@15,20"},
                  {3, "1:ended@30,20 0:began@1,2"}, {4, "0:cancelled@1,2"}},
                 6},
        PlayCase{"swipe", "{\"t\":0.1,\"swipe\":{\"from\":[300,800],\"to\":[800,800],\"duration\":0.4}}",
                 {{0, "0:began@300,800"}, {1, "0:moved@425,800"}, {2, "0:moved@550,800"}, {3, "0:moved@675,800"},
                  {4, "0:ended@800,800"}},
                 6},
        PlayCase{"key", "{\"t\":0.1,\"key\":\"T\",\"hold\":0.3}\n{\"t\":0.2,\"key\":\"space\"}",
                 {{0, "T:down"}, {1, "T:held Space:down"}, {2, "T:held Space:up"}, {3, "T:up"}},
                 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Knows a single object and answers nullopt for other names, which gives the click test both a hit
// and a miss.
struct FakeLocator : WidgetLocator {
  std::optional<Vector2> ScreenCenterOf(std::string_view name) const override {
    if (name == "PlayButton") return Vector2(540, 300);
    return std::nullopt;
  }
};

// The clicks at 0.1 s and 0.3 s fall on frames 0 and 2. With no locator set, both are skipped.
// With one, the first becomes a tap at the returned centre, began on frame 0 and ended on frame 1,
// while the second is only logged. A failed click does not stop the script.
TEST(ScriptPlayback, ClickTapsTheWidgetCentreOrLogsAndSkips) {
  const char* script = "{\"t\":0.1,\"click\":\"PlayButton\"}\n{\"t\":0.3,\"click\":\"Missing\"}";
  {
    // The inner scope destroys this world before the second is built, so each half has its own log
    // and player.
    test::TestWorld tw(0.1f);
    auto* rec = tw->CreateObject("rec")->AddComponent<Recorder>();
    tw->System<ScriptedInput>().Play(*InputScript::Parse(script));
    tw.Step(4);
    EXPECT_EQ(rec->frames[0], "");
    EXPECT_EQ(rec->frames[3], "");
    EXPECT_TRUE(tw.Logged("input: click at line 1: no widget on object \"PlayButton\"; skipped"));
  }
  test::TestWorld tw(0.1f);
  FakeLocator locator;
  tw->SetService<WidgetLocator>(&locator);
  auto* rec = tw->CreateObject("rec")->AddComponent<Recorder>();
  tw->System<ScriptedInput>().Play(*InputScript::Parse(script));
  tw.Step(4);
  EXPECT_EQ(rec->frames[0], "0:began@540,300");
  EXPECT_EQ(rec->frames[1], "0:ended@540,300");
  EXPECT_EQ(rec->frames[2], "");
  EXPECT_TRUE(tw.Logged("input: click at line 2: no widget on object \"Missing\"; skipped"));
  EXPECT_FALSE(tw.Logged("input: click at line 1: no widget on object \"PlayButton\"; skipped"));
}

}  // namespace
