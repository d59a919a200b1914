#pragma once
// Object templates registered by resource path, and JSON data assets from the data
// directories (an overlay first, then the built-in data).
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class GameObject;
class World;

// Builds a template's hierarchy and returns its root. Runs inside a build scope, so fields
// can be authored before any OnCreate.
using TemplateBuilder = std::function<GameObject*(World&)>;

struct DataError {
  std::string file;     // path as opened
  std::string message;  // what is wrong, with line and column for parse errors
  std::string text() const { return file + ": " + message; }
};

class Resources {
 public:
  void RegisterTemplate(std::string path, TemplateBuilder builder);
  bool HasTemplate(std::string_view path) const;
  const TemplateBuilder* FindTemplate(std::string_view path) const;

  // Data directories searched in order (first match wins).
  void SetDataDirectories(std::vector<std::string> dirs);
  const std::vector<std::string>& dataDirectories() const { return dataDirs_; }
  // Full path of name in the first data directory that has an entry of that name, or empty.
  // Any entry counts (a directory, a FIFO, a dangling link), and so does a directory that
  // cannot be searched: reading it then reports the problem instead of the built-in data
  // silently standing in for it.
  std::string FindDataFile(std::string_view name) const;
  // Parses name from the first directory holding it; cached. On failure returns null and
  // fills error (a missing or unreadable file, or the line and column of a syntax error).
  const Json* LoadJson(std::string_view name, DataError* error = nullptr);
  void ClearDataCache() { cache_.clear(); }

 private:
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::vector<std::string> dataDirs_;
  std::map<std::string, Json, std::less<>> cache_;
};

// Outside files (data, preferences, input scripts) are read only when they are regular files
// no larger than a limit: a FIFO would block for ever, /dev/zero never ends, and a directory
// is no file. Authored data files are a few kilobytes; this leaves room for any real level.
constexpr size_t kMaxDataFileBytes = size_t{8} << 20;
// Reads the whole regular file at path, of at most maxBytes. nullopt otherwise, with why
// saying what is wrong: "is a directory", "is not a regular file (a FIFO)", "is larger than
// 8 MiB", "cannot be read: Permission denied", "is a dangling symbolic link", ...
std::optional<std::string> ReadTextFile(const std::string& path, size_t maxBytes, std::string* why = nullptr);
// Why path is no regular file, in the same words; empty when it is one (links followed), when
// nothing is there, or when it cannot be examined (reading it then says why).
std::string WhyNotARegularFile(const std::string& path);

// Deepest nesting of arrays and objects any reader accepts: far beyond what an authored file
// needs (3), far below what code walking a document recursively can take on its stack.
constexpr int kMaxJsonDepth = 64;

struct JsonSyntaxError {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in bytes
  std::string why;
  std::string text() const { return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + why; }
};

// Parses text as one JSON document, in time linear in its size. Refused, with the place: a
// syntax error, a number beyond the range of a double (1e400), nesting deeper than
// kMaxJsonDepth, a key given twice in one object (a slip that would silently drop a value).
std::optional<Json> ParseJson(std::string_view text, JsonSyntaxError* error);
// The same, with the error as "line L, column C: why".
std::optional<Json> ParseJson(std::string_view text, std::string* message);

}  // namespace engine
