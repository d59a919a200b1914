#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PreferencesStore.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "deflect-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  int Warnings() const {
    int n = 0;
    for (const Json& e : tw.Events("log"))
      if (e.value("level", "") == "warning") ++n;
    return n;
  }
  fs::path dir;
  test::TestWorld tw;  // receives the store's warnings
};

TEST_F(PrefsTest, MissingFileReadsEmptyAndFirstWriteCreatesDirectoryAtomically) {
  fs::path file = dir / "nested" / "deeper" / "prefs.json";
  PreferencesStore store(file.string());
  EXPECT_FALSE(store.HasKey("CurrentLevel"));
  EXPECT_EQ(store.GetInt("CurrentLevel", 7), 7);
  EXPECT_EQ(Warnings(), 0);

  ASSERT_TRUE(store.SetInt("CurrentLevel", 3));
  ASSERT_TRUE(store.SetInt("Other", -12));
  EXPECT_EQ(Json::parse(Slurp(file)), (Json{{"CurrentLevel", 3}, {"Other", -12}}));
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(e.path().filename(), "prefs.json") << "temporary file left behind";

  PreferencesStore reread(file.string());
  EXPECT_EQ(reread.GetInt("CurrentLevel"), 3);
  ASSERT_TRUE(reread.DeleteKey("CurrentLevel"));
  EXPECT_FALSE(PreferencesStore(file.string()).HasKey("CurrentLevel"));
  EXPECT_EQ(PreferencesStore(file.string()).GetInt("Other"), -12);
}

struct CorruptCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  std::string keptBytes;  // expected content of FILE.corrupt; empty to skip the check
};

TEST_F(PrefsTest, CorruptOrUnreadableFileReadsEmptyWarnsOnceAndIsKeptAside) {
  const CorruptCase cases[] = {
      {"syntax", [](const fs::path& p) { Write(p, "{\"CurrentLevel\": 2,"); }, "{\"CurrentLevel\": 2,"},
      {"empty", [](const fs::path& p) { Write(p, ""); }, ""},
      {"array", [](const fs::path& p) { Write(p, "[1, 2]"); }, "[1, 2]"},
      {"binary", [](const fs::path& p) { Write(p, std::string("\x00\xff\xfe", 3)); }, std::string("\x00\xff\xfe", 3)},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tw->trace().ClearCaptured();
    fs::path file = dir / (std::string(c.name) + ".json");
    c.make(file);

    PreferencesStore store(file.string());
    EXPECT_FALSE(store.HasKey("CurrentLevel"));
    EXPECT_TRUE(store.loadedCorrupt());
    EXPECT_EQ(store.GetInt("CurrentLevel", 0), 0);
    EXPECT_EQ(Warnings(), 1);

    ASSERT_TRUE(store.SetInt("CurrentLevel", 1));
    ASSERT_TRUE(store.SetInt("CurrentLevel", 2));
    EXPECT_EQ(Warnings(), 1) << "one warning, not one per write";
    fs::path kept = file.string() + ".corrupt";
    ASSERT_TRUE(fs::exists(kept));
    if (!fs::is_directory(kept)) {
      EXPECT_EQ(Slurp(kept), c.keptBytes);
    }
    EXPECT_EQ(Json::parse(Slurp(file)), (Json{{"CurrentLevel", 2}}));
    EXPECT_EQ(PreferencesStore(file.string()).GetInt("CurrentLevel"), 2);
  }
}

TEST_F(PrefsTest, WrongTypeUnderAKeyReadsAsAbsentAndOtherKeysSurvive) {
  const char* values[] = {"\"3\"", "3.5", "true", "null", "[3]", "{\"v\":3}", "4294967296", "-2147483649"};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    fs::path file = dir / "typed.json";
    Write(file, std::string("{\"CurrentLevel\": ") + v + ", \"Kept\": 5}");
    PreferencesStore store(file.string());
    EXPECT_FALSE(store.loadedCorrupt());
    EXPECT_FALSE(store.HasKey("CurrentLevel"));
    EXPECT_EQ(store.GetInt("CurrentLevel", -1), -1);
    EXPECT_EQ(store.GetInt("Kept"), 5);
    ASSERT_TRUE(store.SetInt("CurrentLevel", 4));
    EXPECT_EQ(Json::parse(Slurp(file)), (Json{{"CurrentLevel", 4}, {"Kept", 5}}));
  }
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(PrefsTest, IntegerLimitsRoundTrip) {
  fs::path file = dir / "limits.json";
  PreferencesStore store(file.string());
  for (int v : {INT_MIN, -1, 0, INT_MAX}) {
    ASSERT_TRUE(store.SetInt("k", v));
    EXPECT_EQ(PreferencesStore(file.string()).GetInt("k"), v);
  }
}

TEST_F(PrefsTest, PlayerPrefsUsesTheWorldStoreAndTracesEveryWrite) {
  fs::path file = dir / "prefs.json";
  PreferencesStore store(file.string());
  tw->SetService(&store);
  PlayerPrefs::SetInt("CurrentLevel", 2);
  PlayerPrefs::SetInt("CurrentLevel", 3);
  PlayerPrefs::DeleteKey("Absent");
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 3);
  EXPECT_EQ(PreferencesStore(file.string()).GetInt("CurrentLevel"), 3);
  PlayerPrefs::DeleteKey("CurrentLevel");
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevel"));

  std::vector<Json> writes;
  for (Json e : tw.Events("prefs")) {
    e.erase("frame");
    e.erase("time");
    writes.push_back(e);
  }
  const std::vector<Json> expected = {
      {{"kind", "prefs"}, {"key", "CurrentLevel"}, {"value", 2}},
      {{"kind", "prefs"}, {"key", "CurrentLevel"}, {"value", 3}},
      {{"kind", "prefs"}, {"key", "CurrentLevel"}, {"value", nullptr}},
  };
  EXPECT_EQ(writes, expected);
}

TEST(PlayerPrefs, WithoutAStoreEachWorldKeepsItsOwnInMemory) {
  {
    test::TestWorld first;
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 9), 9);
    PlayerPrefs::SetInt("CurrentLevel", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 9), 4);
    EXPECT_EQ(first.Events("prefs").size(), 1u);
  }
  test::TestWorld second;
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevel"));
}

}  // namespace
