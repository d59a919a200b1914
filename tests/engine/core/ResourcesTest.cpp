// Reading outside files: only regular files within a size, JSON refused with its place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "tests/support/TempDirectory.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A text that must be refused, with the place and part of the reason expected. Lines and columns
// count from 1.
struct Refused {
  const char* name;
  std::string text;
  int line, column;
  const char* why;  // part of the reason
};

TEST(ParseJson, RefusesWithTheLineAndColumn) {
  // One level more than allowed: with the limit of 64 this is 65 opening brackets and as many
  // closing ones.
  const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  // The column is that of the character where reading failed. For a number too large it is the
  // number's last character: in the third row 1e400 fills columns 8 to 12. For a repeated key it
  // is the closing quote, and the "a" inside "b" doesn't count, being in another object. In the
  // row with objects, the outer object is level 1, so the 64th bracket is level 65 and stands at
  // column 5 + 64 = 69.
  const Refused cases[] = {
      {"syntax", "{\"a\": 1,\n \"b\": }", 2, 7, "unexpected '}'"},
      {"empty", "", 1, 1, "unexpected end of input"},
      {"number beyond a double", "{\n  \"a\": 1e400\n}", 2, 12, "number overflow"},
      {"negative one", "[1, -2e999]", 1, 10, "number overflow"},
      {"nested one level too deep", "\n  " + deep, 2, 3 + kMaxJsonDepth, "nested deeper than 64 levels"},
      {"objects nest too", "{\"a\":" + std::string(kMaxJsonDepth, '[') + "]", 1, 5 + kMaxJsonDepth, "nested deeper"},
      {"a key twice", "{\"a\": 1,\n \"b\": {\"a\": 2},\n \"a\": 3}", 3, 4, "the key \"a\" is given twice"},
      {"trailing text", "{} x", 1, 4, "expected end of input"},
      {"invalid UTF-8", "[\"\xff\"]", 1, 3, "invalid string"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    JsonSyntaxError error;
    EXPECT_FALSE(ParseJson(c.text, &error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_NE(error.why.find(c.why), std::string::npos) << error.why;
    // The overload that fills a string has to refuse the same text and give the same words as the
    // structured error.
    std::string message;
    EXPECT_FALSE(ParseJson(c.text, &message));
    EXPECT_EQ(message, error.text());
  }
}

TEST(ParseJson, NestingFarTooDeepIsRefusedNotACrash) {
  // Once smashed the stack of whatever walked the document.
  const std::string text = std::string(200000, '[') + std::string(200000, ']');
  JsonSyntaxError error;
  EXPECT_FALSE(ParseJson(text, &error));
  // The place reported is the first bracket over the limit, column 65, however many follow it.
  EXPECT_EQ(error.column, kMaxJsonDepth + 1);
}

TEST(ParseJson, ReadsWhatTheLibraryReadsKeepingKeyOrder) {
  const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  const char* texts[] = {"{\"z\": 1, \"a\": [true, null, -3, 18446744073709551615, 1.5e308, \"\\u00e9\"], \"m\": {}}",
                         "  []  ", "\"text\"", "-0.0", "{\"\": {\"\": [[], {}]}}"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    // The cast picks the overload that takes a string; a bare nullptr would fit both pointer
    // types. It also shows that a caller may do without the message.
    std::optional<Json> j = ParseJson(t, static_cast<std::string*>(nullptr));
    ASSERT_TRUE(j);
    EXPECT_EQ(*j, Json::parse(t));
    // Comparing the printed text makes the order of keys count, so z, a, m must not come back
    // sorted.
    EXPECT_EQ(j->dump(), Json::parse(t).dump()) << "same order";
  }
  EXPECT_TRUE(ParseJson(deepest, static_cast<std::string*>(nullptr))) << "the limit itself is allowed";
}

class OutsideFile : public ::testing::Test {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // when the path is returned. Binary mode keeps the size equal to the text's length, which the
  // limits below rely on.
  fs::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  test::TempDirectory temp{"deflect-resources"};
  // Must stay below temp: members are initialised in the order they are declared, and this one
  // reads temp.
  const fs::path dir = temp.path();
};

TEST_F(OutsideFile, OnlyARegularFileWithinTheLimitIsRead) {
  Write("ten.json", "0123456789");
  fs::create_directory(dir / "folder");
  mkfifo((dir / "fifo").c_str(), 0600);  // no writer: a blocking read would never return
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  fs::create_symlink(dir / "ten.json", dir / "link");
  struct Case {
    fs::path path;
    size_t limit;
    const char* why;  // empty when it reads
  };
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9. A link is judged by
  // what it points to, so one to a regular file reads. The device and the FIFO have to be refused
  // by their kind, as neither has an end that a read would reach here.
  const Case cases[] = {
      {dir / "ten.json", 10, ""},
      {dir / "link", 10, ""},
      {dir / "ten.json", 9, "is larger than 9 bytes"},
      {dir / "folder", 100, "is a directory"},
      {dir / "fifo", 100, "is not a regular file (a FIFO)"},
      {"/dev/zero", kMaxDataFileBytes, "is not a regular file (a character device)"},
      {dir / "dangling", 100, "is a dangling symbolic link"},
      {dir / "missing", 100, "cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string why;
    std::optional<std::string> text = ReadTextFile(c.path.string(), c.limit, &why);
    // On success the reason must be left empty, which is what the empty entries in the table
    // check.
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(text.has_value(), std::string(c.why).empty());
    if (text) {
      EXPECT_EQ(*text, "0123456789");
    }
    // WhyNotARegularFile judges the kind of file alone. The missing file and the one over its
    // limit are left out because their faults lie elsewhere.
    if (c.path != dir / "missing" && std::string(c.why) != "is larger than 9 bytes") {
      EXPECT_EQ(WhyNotARegularFile(c.path.string()), c.why);
    }
  }
  EXPECT_EQ(WhyNotARegularFile((dir / "missing").string()), "") << "nothing there is no fault of its kind";
}

// A data file of the overlay that is there but cannot be read is reported, never silently
// replaced by the built-in one of the same name.
TEST_F(OutsideFile, AnOverlayEntryThatCannotBeReadIsReportedNotSkipped) {
  fs::create_directories(dir / "builtin");
  fs::create_directories(dir / "overlay");
  std::ofstream(dir / "builtin" / "levels.json") << "{\"from\": \"builtin\"}";
  struct Case {
    const char* name;
    void (*make)(const fs::path& at);
    const char* why;
  };
  // Each row puts a different unreadable entry at the same overlay path. The loop is a link to its
  // own name, and the large file is one byte over the limit.
  const Case cases[] = {
      {"directory", [](const fs::path& at) { fs::create_directory(at); }, "is a directory"},
      {"FIFO", [](const fs::path& at) { mkfifo(at.c_str(), 0600); }, "is not a regular file (a FIFO)"},
      {"dangling link", [](const fs::path& at) { fs::create_symlink("nowhere.json", at); }, "dangling"},
      {"link loop", [](const fs::path& at) { fs::create_symlink(at.filename(), at); }, "Too many levels of symbolic links"},
      {"too large", [](const fs::path& at) { std::ofstream(at) << std::string(kMaxDataFileBytes + 1, ' '); }, "larger than 8 MiB"},
  };
  const fs::path overlaid = dir / "overlay" / "levels.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the entry of the row before. For a link this removes the link itself, so the dangling
    // and looping ones go too; on the first row there is nothing to remove, which is no error.
    fs::remove(overlaid);
    c.make(overlaid);
    Resources res;
    // Directories are searched in the order given, so the overlay comes before the built-in one.
    res.SetDataDirectories({(dir / "overlay").string(), (dir / "builtin").string()});
    // The search must settle on the overlay's entry even when it is a dangling link, for which a
    // plain existence test says false because it follows the link.
    EXPECT_EQ(res.FindDataFile("levels.json"), overlaid.string());
    DataError error;
    EXPECT_EQ(res.LoadJson("levels.json", &error), nullptr);
    // The error names the overlay's path, so the reader knows which of the two files of that name
    // is at fault.
    EXPECT_EQ(error.file, overlaid.string());
    EXPECT_NE(error.message.find(c.why), std::string::npos) << error.message;
  }
  // With the last bad entry gone, the same search falls through to the built-in file, which shows
  // that the refusals above came from the entry and not from the setup.
  fs::remove(overlaid);
  Resources res;
  res.SetDataDirectories({(dir / "overlay").string(), (dir / "builtin").string()});
  const Json* j = res.LoadJson("levels.json");
  ASSERT_NE(j, nullptr) << "absent from the overlay: the built-in file";
  EXPECT_EQ((*j)["from"], "builtin");
}

}  // namespace
