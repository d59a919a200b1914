#pragma once
// The persistent preferences store: integer values by key, kept in one JSON object file.
//
// A missing file reads as empty. An unreadable or corrupt file reads as empty with one
// warning; it is moved aside to FILE.corrupt just before the next write replaces it, so
// nothing the player had is lost silently and the game never stops over it. A value of
// another type under a key reads as absent (and is kept until that key is written).
// Every change is written through at once: a temporary file beside FILE, then a rename.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace engine {

class PreferencesStore {
 public:
  // In memory only: nothing is read or written.
  PreferencesStore() = default;
  // Backed by this file, loaded now; its directory is created on the first write.
  explicit PreferencesStore(std::string path);

  // The integer under key; nullopt when absent or of another type.
  std::optional<int> GetInt(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue) const { return GetInt(key).value_or(defaultValue); }
  bool HasKey(std::string_view key) const { return GetInt(key).has_value(); }
  // Each returns whether the file was written (always true in memory); on failure the value
  // is still kept for this run and the failure is logged once.
  bool SetInt(std::string_view key, int value);
  bool DeleteKey(std::string_view key);
  bool Save();

  const std::string& path() const { return path_; }
  bool persistent() const { return !path_.empty(); }
  // The file could not be read or parsed when loaded (and was not yet replaced).
  bool loadedCorrupt() const { return corrupt_; }

 private:
  void Load();

  std::string path_;
  Json values_ = Json::object();
  bool corrupt_ = false;
};

}  // namespace engine
