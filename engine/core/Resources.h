#pragma once
// Object templates registered by resource path, and JSON data assets from the data
// directories (an overlay first, then the built-in data).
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
  // Full path of the first data directory holding name, or empty.
  std::string FindDataFile(std::string_view name) const;
  // Parses name from the first directory holding it; cached. On failure returns null and
  // fills error (a missing file, or the line and column of a syntax error).
  const Json* LoadJson(std::string_view name, DataError* error = nullptr);
  void ClearDataCache() { cache_.clear(); }

 private:
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::vector<std::string> dataDirs_;
  std::map<std::string, Json, std::less<>> cache_;
};

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);
// Parses text as JSON; on failure fills message with "line L, column C: why".
std::optional<Json> ParseJson(const std::string& text, std::string* message);

}  // namespace engine
