// Runs the built deflect binary as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "tests/support/TempDirectory.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

// What one run of the binary gave. The code stays -1 when the command could not be started, so it
// matches neither the 0 nor the 2 that the tests expect.
struct Result {
  int code = -1;
  std::string out;  // stdout and stderr together
};

// Gives each test its own temporary directory and runs the binary from inside it, so relative
// names in the arguments, such as t.jsonl or p.json, land there and are read back through dir.
// GoogleTest builds a new fixture for each test, so no files carry over between tests, though
// several runs within one test do share the directory.
class DeflectCommand : public ::testing::Test {
 protected:
  // args are appended to the binary's path as they are (the tests quote what needs it).
  Result Run(const std::string& args) const {
    // The line goes through the shell, so the && keeps the binary from running in the wrong place
    // if the cd fails. DEFLECT_BINARY is a string literal joined to its neighbours by the
    // preprocessor's output, not a variable.
    std::string cmd = "cd '" + dir.string() + "' && '" DEFLECT_BINARY "' " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // fread does not end the buffer with a zero, so the count it returns decides how much is
    // appended.
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // pclose returns a wait status, not an exit code: exit code 2 has to be unpacked with
    // WEXITSTATUS, and a process that did not exit normally is reported as -1.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  // Puts a file into the test's directory and returns its full path. The stream is a temporary
  // that closes at the end of its statement, so the text is on disk before the binary starts. It
  // makes no directories: for a name such as start/p.json the caller creates the folder first.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // Must stay declared before dir, since members are initialised in the order of declaration and
  // dir takes its value from temp.
  engine::test::TempDirectory temp{"deflect-app"};
  const fs::path dir = temp.path();
};

// Frames in which docs/examples/play-level-1.jsonl plays level 1 to its end screen.
constexpr int kLevelOneFrames = 2220;

// Checks only that each flag's name occurs somewhere in the help text, so wording and layout can
// change freely. A new flag is covered once it is added to the list.
TEST_F(DeflectCommand, HelpListsEveryFlag) {
  Result r = Run("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* flag : {"--headless", "--autoplay", "--autoplay-levels", "--frames", "--dt", "--seed", "--input",
                           "--trace", "--prefs", "--data",
                           "--screen", "--demo", "--screenshot", "--stats", "--events", "--mute", "--sound-capture",
                           "--record", "--digest", "--watch",
                           "--help", "--version"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
  Result v = Run("--version");
  EXPECT_EQ(v.code, 0);
  // rfind with position 0 can only match at the very start, so this is a starts-with check; the
  // later tests use the same form for the "deflect: " prefix.
  EXPECT_EQ(v.out.rfind("deflect ", 0), 0u) << v.out;
}

// Runs the binary once for each refused command line and asks for the same shape every time: exit
// code 2 and a single line that starts with "deflect: " and names the culprit.
TEST_F(DeflectCommand, BadCommandLineOrUnreadableFileGivesOneLineAndExit2) {
  const std::string badScript = Write("bad.jsonl", "{\"t\":0,\"tap\":[1,2]}\n{\"t\":1,\"tap\":[1]}\n");
  // 1e400 is beyond the largest double, about 1.8e308. In the second line the number fills columns
  // 6 to 10, which is why the expected message points at column 10, its last digit.
  const std::string hugeNumber = Write("huge.jsonl", "{\"t\":0,\"tap\":[1,2]}\n{\"t\":1e400,\"tap\":[1,2]}\n");
  fs::create_directory(dir / "folder");
  // Opening a FIFO for reading normally blocks until a writer comes, so a run that simply opened
  // it would hang instead of failing. The file type has to be looked at first.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string args, mentions;
  };
  // The odd numbers sit just past a type's range: 4294967297 is 2^32 + 1 and would turn into 1 if
  // cut to 32 bits, and 18446744073709551616 is 2^64, one more than a 64-bit unsigned seed can
  // hold. On Linux /dev/full opens normally but fails each write as if the disk were full, so that
  // case covers an error that comes after opening, unlike the no-such-dir cases.
  const Case cases[] = {
      {"--headless --dt nan", "--dt"},
      {"--headless --dt inf", "--dt"},
      {"--headless --screen 4294967297x1920", "--screen"},
      {"--headless --screen 1080x+1920", "--screen"},
      {"--headless --seed -1", "--seed"},
      {"--headless --seed 18446744073709551616", "--seed"},
      {"--headless --frames 3 --trace /dev/full", "/dev/full"},
      {"--headless --screenshot shot.png", "--screenshot"},
      {"--headless --input folder", "folder: is a directory"},
      {"--headless --input fifo", "fifo: is not a regular file"},
      {"--headless --input /dev/zero", "/dev/zero: is not a regular file"},
      {"--headless --input '" + hugeNumber + "'", "line 2: not valid JSON (column 10: number overflow"},
      {"--headless --prefs folder", "folder: is a directory"},
      {"--headless --prefs /dev/null", "/dev/null: is not a regular file"},
      {"--headless --prefs fifo", "fifo: is not a regular file"},
      {"--bogus", "--bogus"},
      {"--headless --frames -1", "--frames"},
      {"--headless --frames ten", "--frames"},
      {"--headless --dt 0", "--dt"},
      {"--headless --screen 1080", "--screen"},
      {"--headless --demo nothing", "nothing"},
      {"--headless --data missing-dir", "missing-dir"},
      {"--headless --input missing.jsonl", "missing.jsonl"},
      {"--headless --input '" + badScript + "'", "line 2"},
      {"--headless --trace no-such-dir/t.jsonl", "no-such-dir/t.jsonl"},
      {"--headless --sound-capture no-such-dir/s.wav", "no-such-dir/s.wav"},
      {"--headless --record no-such-dir/r.jsonl", "no-such-dir/r.jsonl"},
      {"--headless --digest -1", "--digest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // A case that tests --prefs keeps its own path; the others get p.json in the temporary
    // directory, so that their runs have a usable preferences file and fail only for the reason
    // under test.
    Result r = Run(c.args + (c.args.find("--prefs") == std::string::npos ? " --prefs p.json" : ""));
    EXPECT_EQ(r.code, 2);
    // The first line break must also be the last character. Empty output would pass this line,
    // because npos equals 0 - 1 in size_t, but the prefix check that follows rejects it.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    EXPECT_EQ(r.out.rfind("deflect: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
  }
  // A refused preferences path is left as it was: nothing moved aside, nothing put in its place.
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_FALSE(fs::exists(dir / "folder.corrupt"));
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
  // 2^64 - 1 must be accepted, which together with the refused 2^64 above pins the limit from both
  // sides.
  EXPECT_TRUE(Run("--headless --frames 1 --seed 18446744073709551615 --prefs p.json").code == 0) << "the largest seed";
}

// Runs the core demo for 600 frames with a one-tap script and checks the trace as a format: each
// line a JSON object with an integer frame, a numeric time and a string kind, opened by a scene
// event and closed by the end event.
TEST_F(DeflectCommand, HeadlessRunWritesValidJsonLinesEndingWithEnd) {
  const std::string script = Write("in.jsonl", "{\"t\":1.0,\"tap\":[540,960]}\n");
  Result r = Run("--demo core --headless --frames 600 --trace t.jsonl --prefs prefs/p.json --events ev.jsonl --seed 3 "
                 "--input in.jsonl");
  ASSERT_EQ(r.code, 0) << r.out;

  std::ifstream in(dir / "t.jsonl");
  std::vector<Json> events;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // With exceptions switched off, parse returns a discarded value for a bad line, which lets the
    // test report the line's number and text.
    Json e = Json::parse(line, nullptr, false);
    ASSERT_FALSE(e.is_discarded()) << "line " << lineNo << ": " << line;
    ASSERT_TRUE(e.is_object());
    ASSERT_TRUE(e["frame"].is_number_integer()) << line;
    ASSERT_TRUE(e["time"].is_number()) << line;
    ASSERT_TRUE(e["kind"].is_string()) << line;
    events.push_back(e);
  }
  // An assertion rather than an expectation, because front() and back() below are undefined on an
  // empty vector.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["kind"], "scene");
  EXPECT_EQ(events.front()["event"], "loaded");
  EXPECT_EQ(events.back()["kind"], "end");
  EXPECT_EQ(events.back()["frame"], 600);
  // Several events may share a frame, so the frame numbers may repeat but never go back.
  for (size_t i = 1; i < events.size(); ++i) ASSERT_GE(events[i]["frame"], events[i - 1]["frame"]);

  // Looks for an event of the kind whose text contains textPart. An empty textPart matches on the
  // kind alone, which is needed for events that carry no text.
  auto has = [&](const char* kind, const std::string& textPart) {
    for (const Json& e : events)
      if (e["kind"] == kind && (textPart.empty() || e.value("text", "").find(textPart) != std::string::npos)) return true;
    return false;
  };
  EXPECT_TRUE(has("timescale", ""));
  EXPECT_TRUE(has("prefs", ""));
  EXPECT_TRUE(has("log", "finger 0 down at (540.00, 960.00)"));  // the script reached the demo
  // The prefs folder did not exist before the run, so the binary has to create it itself.
  EXPECT_TRUE(fs::exists(dir / "prefs" / "p.json"));
}

// Records a run with unusual settings, then replays it from the recording alone and compares the
// two traces byte for byte. The settings are given only to the first run, so a value that the
// recording failed to carry would have to match by chance.
TEST_F(DeflectCommand, ARecordingReplaysItsRunByItselfAndLeavesThePlayersPreferencesAlone) {
  fs::create_directory(dir / "start");
  Write("start/p.json", "{\"CurrentLevel\":1}");
  // 900 frames of 0.02 s make 18 s of play. The frame time, seed, screen size and saved level are
  // all chosen by the test and none is passed again for the replay.
  Result r = Run("--headless --frames 900 --dt 0.02 --seed 9 --screen 720x1280 --input '" DEFLECT_LEVEL1_SCRIPT
                 "' --prefs start/p.json --record rec.jsonl --trace a.jsonl --digest 30");
  ASSERT_EQ(r.code, 0) << r.out;
  // No seed, screen, preferences or frame time: the recording holds them.
  r = Run("--headless --input rec.jsonl --trace b.jsonl --digest 30");
  ASSERT_EQ(r.code, 0) << r.out;
  auto read = [&](const char* name) {
    std::ifstream f(dir / name);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string recorded = read("a.jsonl"), replayed = read("b.jsonl");
  // Compared as raw text, without ComparableTrace, so even the order of keys and the digest lines
  // must agree.
  EXPECT_EQ(recorded, replayed);
  // Guards the comparison above: two traces without any digest would also be equal.
  EXPECT_NE(recorded.find("\"kind\":\"digest\""), std::string::npos);
  EXPECT_NE(recorded.find("\"kind\":\"end\",\"currentLevel\":1"), std::string::npos) << recorded.substr(recorded.rfind('{'));
  // Read after both runs, so it covers the recorded run and the replay: neither may change the
  // text the test wrote.
  EXPECT_EQ(read("start/p.json"), "{\"CurrentLevel\":1}");
}

// Returns the events of one kind in file order. Lines that do not parse are skipped and a file
// that cannot be opened gives an empty vector, so callers check the size or search for an event
// before they rely on one.
std::vector<Json> ReadTrace(const fs::path& path, const char* kind) {
  std::vector<Json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    Json e = Json::parse(line, nullptr, false);
    if (!e.is_discarded() && e.value("kind", "") == kind) out.push_back(std::move(e));
  }
  return out;
}

// The slice demo cuts in two, then in four, every 1.5 s; each cut's pieces vanish 4 s later.
using Autoplay = DeflectCommand;

// A trace as two runs of the same input are compared: the machine's lines and the wall-clock
// figures out (docs/trace.md), and the bot's own lines, which a replay without it lacks.
std::string ComparableTrace(const fs::path& path) {
  std::ifstream in(path);
  std::string line, out;
  while (std::getline(in, line)) {
    // Lines are dropped by matching their raw text before parsing, which relies on the trace being
    // written without spaces after the colons.
    if (line.find("\"host\":true") != std::string::npos || line.find("\"kind\":\"autoplay\"") != std::string::npos)
      continue;
    // Parses with exceptions on: a broken line ends the test instead of dropping out of the
    // comparison.
    Json e = Json::parse(line);
    e.erase("wall");
    out += e.dump() + "\n";
  }
  return out;
}

// Lets the bot play level 1 twice with the same seed and expects a win at the first try and equal
// traces, so any unseeded randomness or wall-clock dependence that reaches the trace fails here.
TEST_F(Autoplay, WinsLevelOneAndTheSameRunTwiceWritesTheSameTrace) {
  std::string traces[2];
  for (int i = 0; i < 2; ++i) {
    // Each run has its own preferences file, fresh0.json and fresh1.json, so progress saved by the
    // first cannot change the level or settings the second starts with.
    const std::string n = std::to_string(i);
    Result r = Run("--headless --autoplay --autoplay-levels 1 --seed 1 --prefs fresh" + n + ".json --trace t" + n +
                   ".jsonl");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("autoplay: 1 won, 0 lost;"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("wall time"), std::string::npos) << r.out;
    traces[i] = ComparableTrace(dir / ("t" + n + ".jsonl"));
  }
  EXPECT_NE(traces[0].find(R"("type":"progression","status":"complete","level":"1")"), std::string::npos);
  EXPECT_EQ(traces[0].find(R"("status":"fail")"), std::string::npos) << "won at the first try";
  EXPECT_EQ(traces[0], traces[1]);
}

// Feeds the bot a list of frame times, records the run, and replays the recording without the bot.
// The replay has to win through the recorded input alone and leave the same comparable trace.
TEST_F(Autoplay, ARunOfUnevenFramesRecordedReplaysToTheSameTrace) {
  // Frame times as a window measures them: uneven, a hitch past the frame cap, a frame of none.
  const double pattern[] = {0.0167, 0.0071, 0.0243, 0.0333, 0.0119, 0.0167, 0.0201, 0.0138};
  // The first line is a recording header with the seed, the screen and the preferences, so the run
  // below needs no flags for them.
  std::string frames = R"({"recording":{"seed":3,"screen":[1080,1920],"prefs":{"CurrentLevel":0}}})" "\n";
  // One line per frame: the eight times repeat, except that frame 300 lasts 0.5 s and frame 600
  // lasts 0 s. Together the 1500 frames make about 27.5 s. The run names no --frames, so the
  // script also has to be long enough for the bot to win.
  for (int i = 0; i < 1500; ++i)
    frames += "{\"dt\":" + std::to_string(i == 300 ? 0.5 : i == 600 ? 0.0 : pattern[i % 8]) + "}\n";
  Write("uneven.jsonl", frames);
  Result played = Run("--headless --autoplay --autoplay-levels 1 --input uneven.jsonl --record rec.jsonl --trace a.jsonl");
  ASSERT_EQ(played.code, 0) << played.out;
  EXPECT_NE(played.out.find("autoplay: 1 won"), std::string::npos) << played.out;
  Result replayed = Run("--headless --input rec.jsonl --trace b.jsonl");
  ASSERT_EQ(replayed.code, 0) << replayed.out;
  const std::string a = ComparableTrace(dir / "a.jsonl");
  // Makes sure that the compared trace really contains the win, since two runs that both stopped
  // early could match as well.
  EXPECT_NE(a.find(R"("status":"complete","level":"1")"), std::string::npos);
  // The filter is needed here: the first run writes autoplay lines that the replay, run without
  // the bot, does not have.
  EXPECT_EQ(a, ComparableTrace(dir / "b.jsonl"));
}

// Checks the slice demo's timetable from the trace: cuts at 1.5 s and 3.0 s, and the first pair of
// pieces gone at about 5.5 s. The 400 frames of 1/60 s last about 6.7 s, long enough for that
// first drop but too short for the second cut's pieces to go at 7 s.
TEST_F(DeflectCommand, SliceDemoCutsTwoThenFourPiecesThatVanishFourSecondsLater) {
  Result r = Run("--demo slice --headless --frames 400 --trace t.jsonl --prefs p.json");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto cuts = ReadTrace(dir / "t.jsonl", "cut");
  ASSERT_GE(cuts.size(), 2u);
  EXPECT_EQ(cuts[0]["pieces"], 2);
  EXPECT_EQ(cuts[1]["pieces"], 4);
  // The allowance of 0.02 s is a little more than one frame of 1/60 s, since a cut can only happen
  // on a frame.
  EXPECT_NEAR(cuts[0]["time"].get<double>(), 1.5, 0.02);
  EXPECT_NEAR(cuts[1]["time"].get<double>(), 3.0, 0.02);
  // The piece count on the stage first falls when the first cut's two pieces go.
  double firstDrop = -1;
  int last = 0;
  for (const Json& e : ReadTrace(dir / "t.jsonl", "slicedemo")) {
    // last starts at 0, so the first event cannot count as a drop, and the firstDrop check ignores
    // later ones. The difference must be exactly 2: the two pieces of the first cut vanish
    // together.
    if (e["activePieces"].get<int>() < last && firstDrop < 0) {
      firstDrop = e["time"].get<double>();
      EXPECT_EQ(last - e["activePieces"].get<int>(), 2);
    }
    last = e["activePieces"].get<int>();
  }
  EXPECT_NEAR(firstDrop, cuts[0]["time"].get<double>() + 4.0, 0.05);
}

// docs/examples/hold-the-blade.jsonl holds the blade still, rolled into the first bullet's path:
// that bullet is shot, deflected, and never reaches the player before it flies again.
TEST_F(DeflectCommand, TheBladeHeldInABulletsPathDeflectsItAndItNeverHitsThePlayer) {
  Result r = Run("--headless --frames 420 --input '" DEFLECT_HOLD_SCRIPT "' --trace t.jsonl --prefs fresh/p.json");
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<Json> events;
  // The two kinds are read one after the other, so the list holds all shots before all bullet
  // events until it is sorted below.
  for (const char* kind : {"shot", "bullet"})
    for (Json& e : ReadTrace(dir / "t.jsonl", kind)) events.push_back(std::move(e));
  // Sorts by frame to bring the two lists back into time order. Being stable, it keeps the file
  // order within a kind, and puts a shot ahead of a bullet event of the same frame, which the
  // search for the earlier shot needs.
  std::stable_sort(events.begin(), events.end(),
                   [](const Json& a, const Json& b) { return a["frame"].get<int>() < b["frame"].get<int>(); });
  auto deflected = std::find_if(events.begin(), events.end(), [](const Json& e) { return e.value("event", "") == "deflected"; });
  ASSERT_NE(deflected, events.end());
  const uint64_t id = (*deflected)["id"].get<uint64_t>();
  EXPECT_FALSE((*deflected)["canDamage"].get<bool>());
  // Searches only the events ahead of the deflection, so a later shot with the same id does not
  // count.
  EXPECT_TRUE(std::any_of(events.begin(), deflected, [&](const Json& e) {
    return e["kind"] == "shot" && e["id"].get<uint64_t>() == id;
  }));
  // Ids are used again: a new shot with this id starts another flight, in which hitting the player
  // is allowed. The loop therefore stops there, or at the end of the trace if the bullet is not
  // shot again.
  for (auto it = deflected + 1; it != events.end() && !((*it)["kind"] == "shot" && (*it)["id"].get<uint64_t>() == id); ++it)
    EXPECT_FALSE((*it)["kind"] == "bullet" && (*it)["id"].get<uint64_t>() == id && (*it)["event"] == "hitPlayer");
}

// The examples of docs/examples play the runners, the throw and the force hand on the example
// data (docs/examples/data): a level of two lone runners, a group of six shooters and a close
// row of four, with a gauge charged by two deflection kills and nine lives.
class Examples : public DeflectCommand {
 protected:
  // The events of a run of the example script that tell its story.
  std::vector<Json> Play(const char* script, int frames) const {
    Result r = Run("--headless --frames " + std::to_string(frames) + " --data '" DEFLECT_EXAMPLES_DIR "/data' --input '"
                   DEFLECT_EXAMPLES_DIR "/" + script + "' --trace t.jsonl --prefs fresh/p.json");
    // An EXPECT and not an ASSERT, because GoogleTest's ASSERT macros return without a value and
    // cannot be used in a function that returns one. After a failure the trace is still read, and
    // the caller's comparison fails too.
    EXPECT_EQ(r.code, 0) << r.out;
    // Only these kinds are returned. A kind that Story should tell has to be added here as well as
    // there, or it never reaches it.
    static const std::vector<std::string> kinds{"melee", "kill", "checkpoint", "throw", "meter", "force", "tutorial", "lives"};
    std::vector<Json> out;
    std::ifstream in(dir / "t.jsonl");
    std::string line;
    while (std::getline(in, line)) {
      Json e = Json::parse(line, nullptr, false);
      if (!e.is_discarded() && std::count(kinds.begin(), kinds.end(), e.value("kind", ""))) out.push_back(std::move(e));
    }
    return out;
  }
};

// Each event of the trace in order, as "kind:field" (the field that tells them apart).
std::vector<std::string> Story(const std::vector<Json>& events) {
  // Turns events into short strings so that a whole run can be compared with one list. For
  // example, a Runner killed by a slice becomes "kill:Runner:slice", and a gauge at 2 kills with
  // the throw ready becomes "meter:2:enabled". Lives events give no entry; a test that cares about
  // them reads the events themselves.
  std::vector<std::string> out;
  for (const Json& e : events) {
    const std::string kind = e["kind"];
    if (kind == "melee") out.push_back("melee:" + e["event"].get<std::string>() + ":" + e["direction"].get<std::string>());
    if (kind == "kill") out.push_back("kill:" + e["type"].get<std::string>() + ":" + e["cause"].get<std::string>());
    if (kind == "checkpoint") out.push_back("checkpoint:" + std::to_string(e["index"].get<int>()) + ":" + e["event"].get<std::string>());
    if (kind == "throw" || kind == "force" || kind == "tutorial") out.push_back(kind + ":" + e["event"].get<std::string>());
    if (kind == "meter")
      out.push_back("meter:" + std::to_string(e["kills"].get<int>()) + (e["throwEnabled"].get<bool>() ? ":enabled" : ""));
  }
  return out;
}

// Expects the complete story of the run, so an extra, missing or reordered event fails it. In both
// checkpoints the finishing swipe must have the direction that was demanded, first right, then
// left.
TEST_F(Examples, TheRunnerExampleClearsItsCheckpointsWithTheDemandedFinishers) {
  const auto events = Play("runner-finisher.jsonl", 660);
  EXPECT_EQ(Story(events), (std::vector<std::string>{
                               "checkpoint:0:spawned", "melee:demanded:SwipeRight", "melee:finished:SwipeRight",
                               "kill:Runner:slice", "checkpoint:0:complete", "checkpoint:1:spawned",
                               "melee:demanded:SwipeLeft", "melee:finished:SwipeLeft", "kill:Runner:slice",
                               "checkpoint:1:complete", "checkpoint:2:spawned"}));
  ASSERT_FALSE(events.empty());
  // The example data gives nine lives, so any other value in a lives event means that a runner's
  // swing cost the player one.
  for (const Json& e : events)
    if (e["kind"] == "lives") {
      EXPECT_EQ(e["value"], 9) << "no swing landed";
    }
}

// Follows the group of six from its spawn: two fall to deflected bullets, which fills the gauge,
// and the single throw takes the other four. The gauge is back at 0 after the first target, and
// the next checkpoint spawns while the blade is still returning.
TEST_F(Examples, TheThrowExampleChargesTheGaugeAndThrowsThroughTheGroup) {
  std::vector<std::string> story = Story(Play("saber-throw.jsonl", 1140));
  // The run passes checkpoints 0 and 1 on its way; the story is compared only from the spawn of
  // checkpoint 2, so how they were cleared does not matter here.
  const auto from = std::find(story.begin(), story.end(), "checkpoint:2:spawned");
  ASSERT_NE(from, story.end());
  EXPECT_EQ(std::vector<std::string>(from, story.end()),
            (std::vector<std::string>{"checkpoint:2:spawned", "kill:Shooter:deflection", "meter:1",
                                      "kill:Shooter:deflection", "meter:2:enabled", "throw:start", "throw:target", "meter:0",
                                      "kill:Shooter:throw", "throw:target", "kill:Shooter:throw", "throw:target",
                                      "kill:Shooter:throw", "throw:target", "kill:Shooter:throw", "checkpoint:2:complete",
                                      "throw:return", "checkpoint:3:spawned", "throw:end", "meter:0"}));
}

// Expects both runners to die by the force hand, each seized and then thrown, with the tutorial
// shown once, at the first use.
TEST_F(Examples, TheForceExampleSeizesAndThrowsBothRunners) {
  std::vector<std::string> story = Story(Play("force-hand.jsonl", 780));
  // Melee events and the hiding of the tutorial are taken out before the comparison, so their
  // number and timing may change without failing this test. The showing of the tutorial stays in.
  std::erase_if(story, [](const std::string& s) { return s.rfind("melee:", 0) == 0 || s == "tutorial:hidden"; });
  EXPECT_EQ(story, (std::vector<std::string>{"checkpoint:0:spawned", "force:on", "tutorial:shown", "force:seize",
                                             "force:throw", "kill:Runner:force", "checkpoint:0:complete",
                                             "checkpoint:1:spawned", "force:seize", "force:throw", "kill:Runner:force",
                                             "checkpoint:1:complete", "checkpoint:2:spawned"}));
}

// docs/examples/box-tower.jsonl: the force hand seizes a bullet in flight and hurls it into the
// crate tower; the struck box is cut and the shooter on it falls.
TEST_F(DeflectCommand, TheBoxTowerExampleHurlsABulletIntoTheTowerAndItsShooterFalls) {
  // Takes its data from the box-tower folder instead of the one Play uses, so the run is written
  // out here.
  Result r = Run("--headless --frames 400 --data '" DEFLECT_EXAMPLES_DIR "/box-tower' --input '" DEFLECT_EXAMPLES_DIR
                 "/box-tower.jsonl' --trace t.jsonl --prefs fresh/p.json");
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> story;
  std::ifstream in(dir / "t.jsonl");
  std::string line;
  while (std::getline(in, line)) {
    Json e = Json::parse(line, nullptr, false);
    if (e.is_discarded()) continue;
    const std::string kind = e.value("kind", "");
    // Switching the hand on is left out of the story, which starts with the seizing of the bullet.
    if (kind == "force" && e["event"] != "on") story.push_back("force:" + e["event"].get<std::string>());
    if (kind == "boxcut") story.push_back("boxcut");
    if (kind == "kill") story.push_back("kill:" + e["type"].get<std::string>() + ":" + e["cause"].get<std::string>());
  }
  EXPECT_EQ(story, (std::vector<std::string>{"force:seize", "force:throw", "boxcut", "kill:ShooterOnBox:fall"}));
}

// docs/examples/walkers-and-fan.jsonl plays the game's own walkers' level (its recording names
// the level): four walkers chase the player and are cut down by finger strokes, then a finger
// held on the fan's button runs the fan, which knocks the next two walkers away.
TEST_F(DeflectCommand, TheWalkersExampleCutsDownTheChaseAndTheFanKnocksTheNextOnesAway) {
  // Names no data, level or preferences: the recording carries what the run needs, and the 800
  // frames only limit its length.
  Result r = Run("--headless --frames 800 --input '" DEFLECT_EXAMPLES_DIR "/walkers-and-fan.jsonl' --trace t.jsonl");
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> story;
  int chases = 0, strikes = 0;
  std::ifstream in(dir / "t.jsonl");
  std::string line;
  while (std::getline(in, line)) {
    const Json e = Json::parse(line, nullptr, false);
    // A line that does not parse gets an empty kind, which none of the checks below match, so its
    // fields are never read.
    const std::string kind = e.is_discarded() ? "" : e.value("kind", "");
    if (kind == "walker") {
      // A comparison adds 1 when true and 0 when false, so these two lines count events.
      chases += e["event"] == "chase";
      strikes += e["event"] == "strike";
    }
    if (kind == "kill") story.push_back("kill:" + e["type"].get<std::string>() + ":" + e["cause"].get<std::string>());
    if (kind == "checkpoint") story.push_back("checkpoint:" + std::to_string(e["index"].get<int>()) + ":" + e["event"].get<std::string>());
    if (kind == "fan") story.push_back("fan:" + e["event"].get<std::string>());
  }
  // Four walkers of checkpoint 0 and two of checkpoint 1 make six. It is a lower bound because
  // checkpoint 2 spawns before the run ends and its walkers may start chasing too.
  EXPECT_GE(chases, 6) << "every walker chases";
  EXPECT_EQ(strikes, 0);
  EXPECT_EQ(story, (std::vector<std::string>{"checkpoint:0:spawned", "kill:Enemy:slice", "kill:Enemy:slice",
                                             "kill:Enemy:slice", "kill:Enemy:slice", "checkpoint:0:complete",
                                             "checkpoint:1:spawned", "fan:on", "kill:Enemy:fan", "kill:Enemy:fan",
                                             "checkpoint:1:complete", "checkpoint:2:spawned", "fan:off"}));
}

// The example data's tuning is the game's, but for the two values it says it changes.
TEST_F(Examples, TheExampleTuningIsTheGamesButForItsTwoChanges) {
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in);
  };
  Json example = read(DEFLECT_EXAMPLES_DIR "/data/tuning.json");
  Json game = read(DEFLECT_BUILTIN_DATA "/tuning.json");
  // The two intended changes are checked by value first, because the lines that follow take their
  // sections out of the comparison.
  EXPECT_EQ(example["PlayerManager"]["maxLives"], 9);
  EXPECT_EQ(example["ForceMeter"]["killsForFullCharge"], 2);
  // ForceMeter is removed from the example only, so the final comparison also requires that the
  // game's file has no such section. PlayerManager exists in both and is replaced as a whole by
  // the game's.
  example.erase("ForceMeter");
  example["PlayerManager"] = game["PlayerManager"];
  EXPECT_EQ(example, game);
}

// --watch follows named objects every frame: the blade rises and rolls with the finger.
TEST_F(DeflectCommand, WatchTracesTheNamedObjectsEveryFrame) {
  // The script first clicks Play at 0.5 s and puts the finger down half a second later. Thirty
  // moves 0.02 s apart then take it from (540, 500) to (1040, 1200) at 1.6 s, inside the 2 s that
  // 120 frames last.
  std::string script = "{\"t\":0.5,\"click\":\"PlayButton\"}\n{\"t\":1.0,\"touch\":\"began\",\"x\":540,\"y\":500}\n";
  for (int i = 1; i <= 30; ++i)
    script += "{\"t\":" + std::to_string(1.0 + 0.02 * i) + ",\"touch\":\"moved\",\"x\":" +
              std::to_string(540 + 500 * i / 30) + ",\"y\":" + std::to_string(500 + 700 * i / 30) + "}\n";
  Write("raise.jsonl", script);
  Result r = Run("--headless --frames 120 --input raise.jsonl --watch Sword,Nobody --trace t.jsonl --prefs p.json");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto watch = ReadTrace(dir / "t.jsonl", "watch");
  ASSERT_EQ(watch.size(), 240u);  // two names, 120 frames
  const Json& first = watch[0];
  // Each frame writes the names in the order given to --watch, so even entries are Sword and odd
  // ones Nobody. Of the 240 entries, 238 is the last for Sword.
  const Json& last = watch[238];
  EXPECT_EQ(first["name"], "Sword");
  EXPECT_EQ(watch[1]["name"], "Nobody");
  // A name that no object has is still traced each frame, as inactive and without a position, so
  // the number of lines does not depend on what exists.
  EXPECT_FALSE(watch[1]["active"].get<bool>());
  EXPECT_FALSE(watch[1].contains("position"));
  EXPECT_TRUE(last["active"].get<bool>());
  EXPECT_GT(last["position"][1].get<float>(), first["position"][1].get<float>() + 0.2f);  // raised
  // The angle is read as 0 to 360 degrees, so a roll of -80 shows up as 280, the middle of the
  // allowed range.
  const float roll = last["euler"][2].get<float>();
  EXPECT_GT(roll, 260.0f);  // rolled toward the right edge, about -80 degrees
  EXPECT_LT(roll, 300.0f);
}

// A data file of --data that is there but cannot be read stops the run: the built-in file of
// the same name never silently stands in for it.
TEST_F(DeflectCommand, ADataFileThatCannotBeReadExitsTwoInsteadOfFallingBack) {
  struct Case {
    const char* name;
    // Creates the obstacle at the given path, which must still be free; the loop therefore empties
    // and remakes the data folder before each case.
    std::function<void(const fs::path& levels)> make;
    const char* why;
  };
  const Case cases[] = {
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, "levels.json: is a directory"},
      {"FIFO", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }, "levels.json: is not a regular file (a FIFO)"},
      {"dangling link", [](const fs::path& p) { fs::create_symlink("gone.json", p); }, "levels.json: is a dangling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    c.make(dir / "data" / "levels.json");
    Result r = Run("--headless --frames 5 --data data --prefs fresh/p.json --events ev.jsonl");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.why), std::string::npos) << r.out;
  }
  // A directory that cannot be searched (root searches every directory, so only for others).
  if (geteuid() != 0) {
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    fs::permissions(dir / "data", fs::perms::none);
    Result r = Run("--headless --frames 5 --data data --prefs fresh/p.json --events ev.jsonl");
    // Given back straight after the run, before any check, because a directory without permissions
    // cannot be listed or emptied by its owner either.
    fs::permissions(dir / "data", fs::perms::owner_all);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("levels.json: cannot be read: Permission denied"), std::string::npos) << r.out;
  }
}

// Every bad data file gives exit 2 and one line naming the file, the place and the value; the
// other files come from the built-in data.
TEST_F(DeflectCommand, EachBadDataFileIsOneLineNamingFileKeyAndValue) {
  // The text is a std::string because some cases are built at run time, such as the level with too
  // many tiles and the deeply nested list.
  struct Case {
    const char* file;
    std::string text;
    const char* mentions;  // the place and the value
  };
  // Builds one level of 151 tiles, a 0 followed by 150 times ",1", which is one more than the 150
  // allowed.
  std::string longLevel = "{\"levels\": [[";
  for (int i = 0; i < 151; ++i) longLevel += i ? ",1" : "0";
  longLevel += "]]}";
  // Many values are chosen to slip through a careless conversion. 4294967297 cut to 32 bits is 1,
  // a valid tile or type; -2147483649 is one below the smallest 32-bit integer; 1e39 fits a double
  // but not a float. The messages must quote the value as the file gave it, which shows that the
  // range was checked before narrowing. Misspelt keys such as shakeAmout must be refused instead
  // of ignored.
  const Case cases[] = {
      {"tuning.json", R"({"CameraShake": {"shakeAmount": "big"}})",
       "CameraShake.shakeAmount: expected a number from 0 to 5, got \"big\""},
      {"tuning.json", R"({"CameraShake": {"shakeAmout": 0.1}})", "CameraShake.shakeAmout: unknown key"},
      {"tuning.json", R"({"CameraShaker": {}})", "CameraShaker: unknown section"},
      {"tuning.json", R"({"PlayerManager": {"maxLives": 0}})", "PlayerManager.maxLives: expected an integer from 1 to 99, got 0"},
      {"tuning.json", R"({"PlayerManager": {"maxLives": 4294967295}})", "PlayerManager.maxLives: expected an integer from 1 to 99, got 4294967295"},
      {"tuning.json", R"({"CameraFollow": {"smoothSpeed": 1e39}})", "CameraFollow.smoothSpeed: expected a number from 0 to 100, got 1e+39"},
      {"tuning.json", R"({"LevelLoader": {"spawnPosition": [10000000, 0, 0]}})", "LevelLoader.spawnPosition: item 0: expected a number from -1000 to 1000"},
      {"tuning.json", R"({"LevelLoader": {"nextSpawnPointOffset": [0, 0, 1e30]}})", "LevelLoader.nextSpawnPointOffset: item 2"},
      {"tuning.json", R"({"Player": {"position": [0, 1e7, 0]}})", "Player.position: item 1"},
      // The look values are under the same policy.
      {"tuning.json", R"({"Sun": {"intensity": "bright"}})", "Sun.intensity: expected a number from 0 to 10, got \"bright\""},
      {"tuning.json", R"({"CameraRig": {"fieldOfView": 500}})", "CameraRig.fieldOfView: expected a number from 10 to 120, got 500"},
      {"levels.json", R"({"levels": [["spawnPoint", 4294967297]]})", "levels[0][1]: unknown tile 4294967297"},
      {"levels.json", R"({"levels": [[]], "Levels": []})", "Levels: unknown key"},
      {"levels.json", longLevel, "levels[0]: 151 tiles, at most 150 are allowed"},
      {"tiles.json", R"({"SmallGrid": {"gridData": {"Lenght": 3}}})", "SmallGrid.gridData.Lenght: unknown key"},
      {"tiles.json", R"({"SmallGrid": {"gridData": {"Length": -2147483649}}})", "SmallGrid.gridData.Length: expected an integer from 1 to 16, got -2147483649"},
      {"tiles.json", R"({"SmallGrid": {"gridData": {"Width": 10000000}}})", "SmallGrid.gridData.Width: expected an integer from 1 to 16, got 10000000"},
      {"tiles.json", R"({"SmallGrid": {"type": 4294967297}})", "SmallGrid.type: expected normalEnemy, boss or none (or 0 to 2), got 4294967297"},
      {"tiles.json", R"({"SmallGrid": {"position": [0, 0, 1e7]}})", "SmallGrid.position: item 2: expected a number from -50 to 50"},
      {"tiles.json", R"({"BigGrid": {}})", "BigGrid: unknown tile template path"},
      {"enemies.json", R"({"Shooter": {"attackRange": "far"}})", "Shooter.attackRange: expected a number from 0 to 1000, got \"far\""},
      {"enemies.json", R"({"Dragon": {}})", "Dragon: unknown enemy template path"},
      {"levels.json", "{\"levels\": [\n  [\"spawnPoint\",]\n]}\n", "line 2"},
      // A line break in a name the file gives stays escaped (found by fuzzing).
      {"levels.json", R"({"levels": [["spawn\nPoint"]]})", R"(levels[0][0]: unknown tile "spawn\nPoint")"},
      {"tiles.json", R"({"Small\nGrid": {}})", R"(Small\nGrid: unknown tile template path)"},
      // Any reader's JSON: a number beyond a double, nesting beyond 64 levels.
      {"tuning.json", "{\"GameManager\": {\n  \"TimeToParry\": 1e400}}\n", "line 2, column 22: number overflow"},
      {"tiles.json", "{\"a\":\n" + std::string(100, '[') + std::string(100, ']') + "}", "line 2, column 64: nested deeper"},
  };
  // The data folder is emptied for each case, so only the one bad file is in it and no earlier
  // case's file can cause the message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    Write(std::string("data/") + c.file, c.text);
    Result r = Run("--headless --frames 5 --data data --prefs p.json --trace t.jsonl");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    EXPECT_EQ(r.out.rfind("deflect: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(std::string("data/") + c.file + ": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
  }
}

// A file name can never split the message.
TEST_F(DeflectCommand, ALineBreakInADataFileNameIsEscaped) {
  fs::create_directories(dir / "da\nta");
  Write("da\nta/levels.json", "{\"levels\": 3}");
  Result r = Run("--headless --frames 5 --data 'da\nta' --prefs p.json");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
  EXPECT_NE(r.out.find("da\\nta/levels.json: levels: expected a list of levels"), std::string::npos) << r.out;
}

// A fresh user's first seconds of the game: the start and level 1 reported, the home screen up.
TEST_F(DeflectCommand, GameRunOnAFreshUserReportsTheStartAndShowsTheHomeScreen) {
  Result r = Run("--headless --frames 30 --trace t.jsonl --prefs fresh/p.json --events ev.jsonl");
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(dir / "t.jsonl");
  std::vector<Json> reports;  // analytics and social events, and panels, in order
  std::string line;
  while (std::getline(in, line)) {
    Json e = Json::parse(line);
    if (e["kind"] == "analytics" || e["kind"] == "social" || e["kind"] == "panel") reports.push_back(e);
  }
  // Gives the index of the first report that fits, or -1. Because the reports keep their trace
  // order, comparing two indexes tells which came first.
  auto find = [&](auto pred) {
    for (size_t i = 0; i < reports.size(); ++i)
      if (pred(reports[i])) return static_cast<int>(i);
    return -1;
  };
  // The same name, Event_GameStart, is reported twice; only the type, design here and event in the
  // next search, tells the two apart.
  int design = find([](const Json& e) { return e.value("type", "") == "design" && e.value("name", "") == "Event_GameStart"; });
  int socialStart = find([](const Json& e) { return e.value("type", "") == "event" && e.value("name", "") == "Event_GameStart"; });
  int progression = find([](const Json& e) {
    return e.value("type", "") == "progression" && e.value("status", "") == "start" && e.value("level", "") == "1";
  });
  // The name is tested first because operator[] on a const Json needs the key to exist, and not
  // every report has params.
  int levelStart = find([](const Json& e) {
    return e.value("name", "") == "Level_Start" && e["params"] == Json{{"Current_Level", 1}};
  });
  int home = find([](const Json& e) { return e.value("name", "") == "HomeScreen" && e.value("active", false); });
  // Anchors the chain below: with design at 0 or more, a missing later report, found as -1, fails
  // its comparison.
  ASSERT_GE(design, 0);
  EXPECT_GT(socialStart, design);
  EXPECT_GT(progression, socialStart);
  // No other analytics, social or panel event may come between the two reports of the level's
  // start.
  EXPECT_EQ(levelStart, progression + 1);
  EXPECT_GE(home, 0);
  EXPECT_TRUE(fs::exists(dir / "ev.jsonl"));
}

// Level 1 played headless by its example script, its sound mixed into a file: a sound in the
// trace at every kill, and a capture a person can listen to (never silent, never clipped).
// With --mute the same sounds start, and the file is silence.
// docs/examples/play-level-1.jsonl wins level 1 by deflection alone: every shot, deflection and
// kill is heard.
TEST_F(DeflectCommand, LevelOneCaptureHasASoundAtEveryShotDeflectionAndKillAndIsAudibleUnclippedOrSilentWhenMuted) {
  struct Wav {
    int frames = 0;
    std::vector<int16_t> samples;
  };
  auto readWav = [&](const char* name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    // 44 bytes is the size of a plain PCM WAV header. A shorter or missing file returns an empty
    // Wav, whose 0 frames fail the length check in the test.
    if (bytes.size() < 44) return w;
    w.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(w.samples.data(), bytes.data() + 44, w.samples.size() * 2);
    // The samples are interleaved stereo, so two 16-bit values, 4 bytes, make one frame.
    w.frames = static_cast<int>(w.samples.size() / 2);
    return w;
  };
  // Counts the sounds by name together with the game events that should have caused them. The
  // event counts use names in parentheses to keep them apart from real sounds, as "shot" is a
  // sound and "(shots)" the bullets fired. Any warning in the log also fails the test here.
  auto soundsIn = [&](const char* trace) {
    std::map<std::string, int> sounds;
    std::ifstream in(dir / trace);
    std::string line;
    while (std::getline(in, line)) {
      Json e = Json::parse(line);
      if (e["kind"] == "sound") ++sounds[e["name"].get<std::string>()];
      if (e["kind"] == "spawn" && e["path"] == "Shooter") ++sounds["(shooters)"];
      if (e["kind"] == "shot") ++sounds["(shots)"];
      if (e["kind"] == "bullet" && e["event"] == "deflected") ++sounds["(deflections)"];
      if (e["kind"] == "kill" && e["cause"] == "deflection") ++sounds["(kills)"];
      if (e["kind"] == "log" && e.value("level", "") == "warning") ADD_FAILURE() << line;
    }
    return sounds;
  };

  constexpr int kFrames = kLevelOneFrames;
  Result r = Run("--headless --frames " + std::to_string(kFrames) + " --input '" DEFLECT_LEVEL1_SCRIPT
                 "' --trace t.jsonl --prefs fresh/p.json --events ev.jsonl --sound-capture level1.wav");
  ASSERT_EQ(r.code, 0) << r.out;
  std::map<std::string, int> sounds = soundsIn("t.jsonl");
  EXPECT_GT(sounds["(shooters)"], 0);
  EXPECT_EQ(sounds["(kills)"], sounds["(shooters)"]);  // every one turned back its own way
  // Not an equality, since a deflected bullet need not hit its shooter.
  EXPECT_GE(sounds["(deflections)"], sounds["(kills)"]);
  EXPECT_EQ(sounds["shot"], sounds["(shots)"]);
  EXPECT_EQ(sounds["deflect"], sounds["(deflections)"]);
  EXPECT_EQ(sounds["thump"], sounds["(kills)"]);
  EXPECT_EQ(sounds["hum"], 1);
  EXPECT_EQ(sounds["click"], 1);  // Play
  EXPECT_EQ(sounds["win"], 1);
  Wav wav = readWav("level1.wav");
  // 2220 frames at 60 a second are 37 s, or 1776000 stereo frames at 48000 Hz. It has to be an
  // assertion: the loop below indexes samples on the strength of this length.
  ASSERT_EQ(wav.frames, kFrames * 48000 / 60);
  int peak = 0;
  for (int16_t x : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(x)));
  // Full scale is 32767, so a peak below 32000 shows that the mix was not pressed against the
  // limit.
  EXPECT_LT(peak, 32000);
  // Each second is 96000 samples, 48000 for each of two channels. The root mean square must exceed
  // 1% of full scale, about 328, in every second, so a gap cannot hide behind a loud passage
  // elsewhere.
  for (int second = 0; second < kFrames / 60; ++second) {
    double sum = 0;
    // The cast makes the product and the sum floating point, as the squares of a whole second
    // would overflow an int.
    for (int i = second * 96000; i < (second + 1) * 96000; ++i) sum += double(wav.samples[i]) * wav.samples[i];
    EXPECT_GT(std::sqrt(sum / 96000) / 32767, 0.01) << "second " << second;  // the hum at least
  }

  r = Run("--headless --frames 120 --input '" DEFLECT_LEVEL1_SCRIPT "' --trace m.jsonl --prefs fresh/p.json "
          "--events ev.jsonl --sound-capture muted.wav --mute");
  ASSERT_EQ(r.code, 0) << r.out;
  sounds = soundsIn("m.jsonl");
  EXPECT_EQ(sounds["hum"], 1);
  EXPECT_EQ(sounds["click"], 1);
  wav = readWav("muted.wav");
  // Must come before the silence check, because all_of is true for an empty range and a missing
  // file would pass as silent.
  ASSERT_EQ(wav.frames, 120 * 48000 / 60);
  EXPECT_TRUE(std::all_of(wav.samples.begin(), wav.samples.end(), [](int16_t x) { return x == 0; }));
}

// docs/examples/boss-duel.jsonl wins the boss level (docs/examples/boss-level) by parrying each
// demanded swipe and slashing in attack mode: every window parried with the swipe it demands,
// the boss's hit points counted down to 0 by the slashes, the cut, then the win.
TEST_F(DeflectCommand, TheBossDuelScriptParriesEverySwingAndSlicesTheBoss) {
  Result r = Run("--headless --frames 1800 --input '" DEFLECT_EXAMPLES_DIR "/boss-duel.jsonl' --data '" DEFLECT_EXAMPLES_DIR "/boss-level' --trace t.jsonl --prefs fresh/p.json");
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(dir / "t.jsonl");
  // demanded keeps the swipe of the latest window, so each parry is compared with the window it
  // answers. This relies on a window's event coming before its parry in the trace.
  std::string line, demanded;
  std::vector<std::string> road;  // the duel's events in order, in short
  std::vector<int> hitPoints;
  int windows = 0, parries = 0, slashes = 0, attackModes = 0;
  while (std::getline(in, line)) {
    Json e = Json::parse(line);
    const std::string kind = e["kind"];
    if (kind == "parry") {
      const std::string event = e["event"];
      if (event == "window") {
        ++windows;
        demanded = e["demanded"];
      }
      if (event == "parried") {
        ++parries;
        EXPECT_EQ(e["swipe"], demanded) << line;
      }
      if (event == "missed" || event == "wrong") ADD_FAILURE() << line;
    }
    if (kind == "attackmode" && e["event"] == "on") ++attackModes;
    if (kind == "slash") ++slashes;
    if (kind == "boss" && e["state"] == "hit") hitPoints.push_back(e["hitPoints"]);
    if (kind == "boss" && e["state"] == "dead") road.push_back("dead");
    if (kind == "cut") road.push_back("cut");
    if (kind == "analytics" && e.value("status", "") == "complete") road.push_back("win");
    if (kind == "panel" && e["name"] == "EndScreen" && e["active"] == true) road.push_back("end screen");
  }
  EXPECT_GT(windows, 0);
  // Equal totals show that no window went unanswered, even one that left no missed event; the
  // check above rules out a run without any.
  EXPECT_EQ(parries, windows);
  EXPECT_GE(attackModes, 2);
  // The hit points reported run from 9 down to 0, ten hits in all, each taking exactly one. A
  // skipped or repeated value fails, and the ten hits are also why at least ten slashes are
  // expected.
  std::vector<int> countdown;
  for (int hp = 9; hp >= 0; --hp) countdown.push_back(hp);
  EXPECT_EQ(hitPoints, countdown);
  EXPECT_GE(slashes, 10);
  // The cut comes before the boss is reported dead, then the level's completion, then the end
  // screen. As the list is exact, each of them must happen once only.
  EXPECT_EQ(road, (std::vector<std::string>{"cut", "dead", "win", "end screen"}));
}

}  // namespace
