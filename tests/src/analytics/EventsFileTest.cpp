/*
 * Checks the file that SdkEventSink writes, one JSON object per line, against the events a
 * TestWorld traces for the same reports. The tests cover the content of the lines, how the path is
 * chosen, rotation at a size limit and a path that cannot be written. Each works in its own
 * temporary directory, which the fixture removes before and after.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/SocialSdk.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class EventsFileTest : public ::testing::Test {
 protected:
  EventsFileTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep parallel runs and neighbouring tests apart. The directory
    // is only named here, not created, so the sink has to make the missing parents itself.
    dir = fs::temp_directory_path() / ("deflect-events-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
  }
  ~EventsFileTest() override { fs::remove_all(dir); }

  // A file that does not exist yields an empty list, so callers notice it through the count or the
  // comparison.
  static std::vector<Json> ReadLines(const fs::path& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }

  fs::path dir;
};

TEST_F(EventsFileTest, EachReportIsTheTraceLineAppended) {
  test::TestWorld tw;
  tw->System<SdkEventSink>().SetPath((dir / "nested" / "events.jsonl").string());
  tw.Step(2);
  AnalyticsSdk::NewDesignEvent("Event_GameStart");
  SocialSdk::LogAppEvent("Level_Start", 2.5f, SocialSdk::Parameters{{"Current_Level", 1}});

  std::vector<Json> traced = tw.Events("analytics");
  // Social events go after analytics ones because the reports above were made in that order, and
  // the comparison with the file depends on order.
  for (const Json& e : tw.Events("social")) traced.push_back(e);
  EXPECT_EQ(ReadLines(dir / "nested" / "events.jsonl"), traced);
  EXPECT_EQ(traced[1]["value"], 2.5);
}

TEST_F(EventsFileTest, WhereTheFileGoes) {
  const char* old = std::getenv("XDG_STATE_HOME");
  // Copies the text because setenv may invalidate the pointer from getenv; afterwards old only
  // tells whether the variable was set.
  std::string saved = old ? old : "";
  ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
  struct Case {
    const char* name;
    bool settings;
    std::string eventsPath;
    std::string expected;
  };
  const Case cases[] = {
      {"no app settings: trace only", false, "", ""},
      {"app settings without --events: the state directory", true, "", (dir / "deflect" / "events.jsonl").string()},
      {"--events FILE", true, (dir / "mine.jsonl").string(), (dir / "mine.jsonl").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld tw;
    AppSettings settings;
    settings.eventsPath = c.eventsPath;
    if (c.settings) tw->SetService(&settings);
    EXPECT_EQ(tw->System<SdkEventSink>().path(), c.expected);
    AnalyticsSdk::Initialize();
    if (!c.expected.empty()) {
      // Initialising is itself one report, hence one line. The two file cases use different paths,
      // so neither sees the other's line.
      EXPECT_EQ(ReadLines(c.expected).size(), 1u);
    }
  }
  // A variable that was unset is removed again rather than left empty. The checks above are
  // EXPECTs, so a failed one still reaches this point.
  if (old)
    ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
}

TEST_F(EventsFileTest, RotatesToOneOlderGeneration) {
  test::TestWorld tw;
  const fs::path file = dir / "events.jsonl";
  SdkEventSink& sink = tw->System<SdkEventSink>();
  sink.SetPath(file.string());
  // Small enough that 40 reports overflow it repeatedly, which would expose a third generation.
  sink.SetMaxBytes(400);
  for (int i = 0; i < 40; ++i) AnalyticsSdk::NewDesignEvent("event " + std::to_string(i));

  ASSERT_TRUE(fs::exists(file.string() + ".1"));
  EXPECT_FALSE(fs::exists(file.string() + ".2"));
  EXPECT_LE(fs::file_size(file), 400u);
  EXPECT_LE(fs::file_size(file.string() + ".1"), 400u);
  // Nothing between the two generations is lost, and the newest line is last.
  std::vector<Json> lines = ReadLines(file.string() + ".1");
  for (const Json& e : ReadLines(file)) lines.push_back(e);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["name"], "event 39");
  const std::string first = lines.front()["name"];
  EXPECT_EQ(lines.size(), 40u - std::stoul(first.substr(6)));
}

TEST_F(EventsFileTest, AFailedWriteIsLoggedOnceAndReportsGoOn) {
  test::TestWorld tw;
  fs::create_directories(dir);
  // A regular file stands where the sink needs a directory, so the events file cannot be opened.
  // The temporary stream closes at the end of this statement.
  std::ofstream(dir / "blocker") << "a file where a directory should be";
  tw->System<SdkEventSink>().SetPath((dir / "blocker" / "events.jsonl").string());
  for (int i = 0; i < 3; ++i) AnalyticsSdk::NewDesignEvent("Event_GameStart");
  tw.Step();

  EXPECT_EQ(tw.Events("analytics").size(), 3u);
  int warnings = 0;
  // Searching backwards from position 0 can only match at the start of the line, so this counts
  // lines with that prefix.
  for (const std::string& line : tw.LogLines())
    if (line.rfind("analytics: cannot write the events file", 0) == 0) ++warnings;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
