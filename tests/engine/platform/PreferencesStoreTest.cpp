/*
 * Checks that the preferences store keeps integers on disk and protects whatever file it finds
 * there. Tests write a file by hand, open a store on it, and then compare the store's answers, the
 * bytes on disk, any copy set aside and the number of warnings. A second store on the same path
 * shows what was really persisted, as opposed to held in memory. The last tests go through
 * PlayerPrefs, which uses the world's store if one is set and otherwise memory belonging to the
 * world.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PreferencesStore.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string, so callers check existence separately where it matters.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and the
// file closed before a store opens it.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class PrefsTest : public ::testing::Test {
 protected:
  // Counts warnings in the captured trace since it was last cleared; tests that loop over cases
  // clear it first to count per case.
  int Warnings() const {
    int n = 0;
    for (const Json& e : tw.Events("log"))
      if (e.value("level", "") == "warning") ++n;
    return n;
  }
  // Declared first because dir is initialised from it, and destroyed last, so the directory
  // outlives the world.
  test::TempDirectory temp{"deflect-prefs"};
  const fs::path dir = temp.path();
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
  // The two writes above must have left only the final file in its directory.
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(e.path().filename(), "prefs.json") << "temporary file left behind";

  PreferencesStore reread(file.string());
  EXPECT_EQ(reread.GetInt("CurrentLevel"), 3);
  ASSERT_TRUE(reread.DeleteKey("CurrentLevel"));
  // A new store for each check reads the file again, so the deletion is proved on disk.
  EXPECT_FALSE(PreferencesStore(file.string()).HasKey("CurrentLevel"));
  EXPECT_EQ(PreferencesStore(file.string()).GetInt("Other"), -12);
}

struct CorruptCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  std::string keptBytes;  // expected content of FILE.corrupt; empty to skip the check
};

TEST_F(PrefsTest, CorruptOrUnreadableFileReadsEmptyWarnsOnceAndIsKeptAside) {
  // With the object around it this nests 101 levels, more than the parser accepts.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  // Valid JSON whose padding alone reaches the size limit, so only its size can get it rejected.
  const std::string huge = "{\"CurrentLevel\": 2" + std::string(kMaxPreferencesBytes, ' ') + "}";
  const CorruptCase cases[] = {
      {"syntax", [](const fs::path& p) { Write(p, "{\"CurrentLevel\": 2,"); }, "{\"CurrentLevel\": 2,"},
      {"empty", [](const fs::path& p) { Write(p, ""); }, ""},
      {"array", [](const fs::path& p) { Write(p, "[1, 2]"); }, "[1, 2]"},
      {"binary", [](const fs::path& p) { Write(p, std::string("\x00\xff\xfe", 3)); }, std::string("\x00\xff\xfe", 3)},
      {"overflowing number", [](const fs::path& p) { Write(p, "{\"CurrentLevel\": 1e400}"); }, "{\"CurrentLevel\": 1e400}"},
      {"nested too deep", [&](const fs::path& p) { Write(p, "{\"k\": " + deep + "}"); }, "{\"k\": " + deep + "}"},
      {"key twice", [](const fs::path& p) { Write(p, "{\"CurrentLevel\": 1, \"CurrentLevel\": 2}"); }, ""},
      {"larger than the limit", [&](const fs::path& p) { Write(p, huge); }, huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The world is shared by all cases, so earlier warnings must go before counting this one's.
    tw->trace().ClearCaptured();
    fs::path file = dir / (std::string(c.name) + ".json");
    c.make(file);

    PreferencesStore store(file.string());
    // Corrupt content is not an open error: the store stays usable and can write.
    EXPECT_TRUE(store.openError().empty());
    EXPECT_FALSE(store.HasKey("CurrentLevel"));
    EXPECT_TRUE(store.loadedCorrupt());
    EXPECT_EQ(store.GetInt("CurrentLevel", 0), 0);
    EXPECT_EQ(Warnings(), 1);

    ASSERT_TRUE(store.SetInt("CurrentLevel", 1));
    // The second write replaces a healthy file. It must not be set aside too, or it would
    // overwrite the kept corrupt copy.
    ASSERT_TRUE(store.SetInt("CurrentLevel", 2));
    EXPECT_EQ(Warnings(), 1) << "one warning, not one per write";
    fs::path kept = file.string() + ".corrupt";
    ASSERT_TRUE(fs::exists(kept));
    if (!c.keptBytes.empty()) {
      // Compared inside EXPECT_TRUE so that a mismatch does not print the whole content, which is
      // large in the oversized case.
      EXPECT_TRUE(Slurp(kept) == c.keptBytes);
    }
    EXPECT_EQ(Json::parse(Slurp(file)), (Json{{"CurrentLevel", 2}}));
    EXPECT_EQ(PreferencesStore(file.string()).GetInt("CurrentLevel"), 2);
  }
}

// Numbers and strings are values the store understands: kept as they are, read as absent.
TEST_F(PrefsTest, ANumberOrStringThatIsNoIntReadsAsAbsentAndOtherKeysSurvive) {
  // A string, a fraction and one integer beyond each end of int. Cut to 32 bits, 4294967296 would
  // read as 0 and -2147483649 as 2147483647, so the range must be checked before converting.
  const char* values[] = {"\"3\"", "3.5", "4294967296", "-2147483649"};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    fs::path file = dir / "typed.json";
    Write(file, std::string("{\"CurrentLevel\": ") + v + ", \"Kept\": 5, \"Other\": " + v + "}");
    PreferencesStore store(file.string());
    EXPECT_FALSE(store.loadedCorrupt());
    EXPECT_FALSE(store.HasKey("CurrentLevel"));
    EXPECT_EQ(store.GetInt("CurrentLevel", -1), -1);
    EXPECT_EQ(store.GetInt("Kept"), 5);
    ASSERT_TRUE(store.SetInt("CurrentLevel", 4));
    // Only the key that was set changes. The other one with the same odd value is written back as
    // it was.
    EXPECT_EQ(Json::parse(Slurp(file)), (Json{{"CurrentLevel", 4}, {"Kept", 5}, {"Other", Json::parse(v)}}));
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
  }
  // Nothing is cleared in the loop, so this covers all four values.
  EXPECT_EQ(Warnings(), 0);
}

// Anything else is dropped, so that a deeply nested value can never balloon the file when it
// is rewritten; the file as it was is kept aside, as a corrupt one is.
TEST_F(PrefsTest, ValuesNeitherNumberNorStringAreDroppedWithOneWarningAndTheFileKeptAside) {
  std::string nested = "1";
  // Each pass adds an object and an array, so 25 passes make 50 levels, 51 with the outer object.
  for (int i = 0; i < 25; ++i) nested = "{\"v\": [" + nested + "]}";  // deep, yet within the parser's limit
  const std::string values[] = {"true", "null", "[3]", "{\"v\":3}", nested};
  int n = 0;
  for (const std::string& v : values) {
    SCOPED_TRACE(v.substr(0, 20));
    tw->trace().ClearCaptured();
    // A new name for each value, so a copy set aside in one pass cannot satisfy the check in the
    // next.
    fs::path file = dir / ("typed" + std::to_string(n++) + ".json");
    const std::string original = "{\"CurrentLevel\": 2, \"Odd\": " + v + ", \"Kept\": 5}";
    Write(file, original);
    PreferencesStore store(file.string());
    // The file as a whole is sound, so its good keys still load, unlike with a corrupt one.
    EXPECT_FALSE(store.loadedCorrupt());
    EXPECT_EQ(store.GetInt("CurrentLevel"), 2);
    EXPECT_EQ(Warnings(), 1);
    ASSERT_TRUE(store.SetInt("CurrentLevel", 3));
    ASSERT_TRUE(store.SetInt("CurrentLevel", 4));
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(Json::parse(Slurp(file)), (Json{{"CurrentLevel", 4}, {"Kept", 5}}));
    // The copy still holds CurrentLevel 2 after two writes: it is taken before the first and not
    // replaced by the second.
    EXPECT_EQ(Slurp(file.string() + ".corrupt"), original);
  }
}

// Only a regular file is ever read, written, replaced or set aside: a prefs path naming
// anything else is refused at open and left exactly as it was.
TEST_F(PrefsTest, APathThatIsNoRegularFileIsRefusedAndNeverTouched) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;
    const char* why;
  };
  const Case cases[] = {
      {"directory", [](const fs::path& d) { fs::create_directory(d / "p.json"); return d / "p.json"; }, "is a directory"},
      {"device node", [](const fs::path&) { return fs::path("/dev/null"); }, "character device"},
      {"FIFO",
       [](const fs::path& d) {
         mkfifo((d / "p.json").c_str(), 0600);
         return d / "p.json";
       },
       "FIFO"},
      {"dangling link",
       [](const fs::path& d) {
         fs::create_symlink(d / "nowhere.json", d / "p.json");
         return d / "p.json";
       },
       "dangling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path sub = dir / c.name;
    fs::create_directory(sub);
    const fs::path file = c.make(sub);
    // symlink_status looks at the link itself. Following it would report the dangling link as not
    // found and hide whether it was replaced.
    const auto before = fs::symlink_status(file).type();

    PreferencesStore store(file.string());
    EXPECT_NE(store.openError().find(c.why), std::string::npos) << store.openError();
    EXPECT_FALSE(store.persistent());
    EXPECT_FALSE(store.SetInt("CurrentLevel", 1)) << "nothing written";
    // SetInt returns false because nothing was saved, yet the value can still be read from memory.
    EXPECT_EQ(store.GetInt("CurrentLevel"), 1) << "kept for this run";
    EXPECT_EQ(fs::symlink_status(file).type(), before);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
    // The device node lies outside the case's directory, which stays empty, so only the other
    // cases are counted.
    if (file.parent_path() == sub) {
      EXPECT_EQ(std::distance(fs::directory_iterator(sub), fs::directory_iterator()), 1) << "nothing added beside it";
    }
  }
}

// A write killed between the temporary file and the rename leaves FILE.tmp.<pid>; the next
// start removes it, unless its writer still runs.
TEST_F(PrefsTest, StaleTemporaryFilesOfDeadWritersAreRemovedAtOpen) {
  const fs::path file = dir / "prefs.json";
  Write(file, "{\"CurrentLevel\": 1}");
  const std::string dead = "prefs.json.tmp.999999999";  // above any pid the kernel hands out
  const std::string alive = "prefs.json.tmp.1";          // init
  // Near misses that must survive: a suffix that is not all digits, another file's temporary, and
  // no pid at all.
  const std::string notOurs[] = {"prefs.json.tmp.12x", "other.json.tmp.999999999", "prefs.json.tmp."};
  Write(dir / dead, "{\"CurrentLevel\": 2");
  Write(dir / alive, "{}");
  for (const std::string& n : notOurs) Write(dir / n, "x");
  // The name matches and its pid is as dead as the other, but a directory must not be removed.
  fs::create_directory(dir / "prefs.json.tmp.999999998");

  PreferencesStore store(file.string());
  // The value comes from the real file, not the 2 in the half-written temporary.
  EXPECT_EQ(store.GetInt("CurrentLevel"), 1);
  EXPECT_FALSE(fs::exists(dir / dead));
  EXPECT_TRUE(fs::exists(dir / alive));
  for (const std::string& n : notOurs) EXPECT_TRUE(fs::exists(dir / n)) << n;
  EXPECT_TRUE(fs::is_directory(dir / "prefs.json.tmp.999999998"));
  EXPECT_EQ(Warnings(), 0);
}

// Loading builds the key table in one pass (60,000 keys once took seconds).
TEST_F(PrefsTest, AFileOfManyKeysReadsEveryOne) {
  const fs::path file = dir / "many.json";
  std::string text = "{";
  // Only the first entry goes without a comma. Keys must differ, since a repeated key makes a file
  // corrupt, and each value equals its index so that any sample can be checked.
  for (int i = 0; i < 60000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  Write(file, text + "}");
  PreferencesStore store(file.string());
  EXPECT_FALSE(store.loadedCorrupt());
  for (int i : {0, 1, 30000, 59999}) EXPECT_EQ(store.GetInt("k" + std::to_string(i)), i);
}

TEST_F(PrefsTest, IntegerLimitsRoundTrip) {
  fs::path file = dir / "limits.json";
  PreferencesStore store(file.string());
  for (int v : {INT_MIN, -1, 0, INT_MAX}) {
    ASSERT_TRUE(store.SetInt("k", v));
    // Read through a new store, so the value has passed through the file and not just memory.
    EXPECT_EQ(PreferencesStore(file.string()).GetInt("k"), v);
  }
}

TEST_F(PrefsTest, PlayerPrefsUsesTheWorldStoreAndTracesEveryWrite) {
  fs::path file = dir / "prefs.json";
  PreferencesStore store(file.string());
  tw->SetService(&store);
  PlayerPrefs::SetInt("CurrentLevel", 2);
  PlayerPrefs::SetInt("CurrentLevel", 3);
  // Deleting a key that does not exist leaves no trace event, so four writes and deletions give
  // three events.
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

// The inner scope ends the first world before the second starts, so a value surviving into the
// second would have to be shared between worlds.
TEST(PlayerPrefs, WithoutAStoreEachWorldKeepsItsOwnInMemory) {
  {
    test::TestWorld first;
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 9), 9);
    PlayerPrefs::SetInt("CurrentLevel", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 9), 4);
    // Only the write is traced; the two reads add nothing.
    EXPECT_EQ(first.Events("prefs").size(), 1u);
  }
  test::TestWorld second;
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevel"));
}

}  // namespace
