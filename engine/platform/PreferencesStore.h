#pragma once
// The persistent preferences store: integer values by key, kept in one JSON object file.
//
// The store only ever reads, writes, replaces or sets aside a regular file. A path naming
// anything else (a directory, a device node such as /dev/null, a FIFO, a dangling link) is
// refused when the store is opened: openError() says why, and nothing is read, written or
// renamed, ever; the values then live in memory only.
//
// A missing file reads as empty. An unreadable, oversized or corrupt file reads as empty with
// one warning; it is moved aside to FILE.corrupt just before the next write replaces it, so
// nothing the player had is lost silently and the game never stops over it. The store keeps
// only flat values it understands (numbers and strings); anything else (true, null, a nested
// list or object) is dropped at load with one warning, and the file as it was is kept aside
// the same way. A string, or a number that is no int, reads as absent through GetInt (and is
// kept until that key is written).
//
// Every change is written through at once: a temporary file FILE.tmp.<pid> beside FILE, then
// a rename. Temporary files left by a process that died mid-write are removed at open.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

// Far beyond a store of integers; a larger file is treated as corrupt.
constexpr size_t kMaxPreferencesBytes = size_t{4} << 20;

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
  // Every key that GetInt reads, with its value, in the order the keys were first stored.
  std::vector<std::pair<std::string, int>> Integers() const;
  // Each returns whether the file was written (always true in memory); on failure the value
  // is still kept for this run and the failure is logged once.
  bool SetInt(std::string_view key, int value);
  bool DeleteKey(std::string_view key);
  bool Save();

  const std::string& path() const { return path_; }
  bool persistent() const { return !path_.empty() && openError_.empty(); }
  // Why path cannot back a store ("is a directory", "is not a regular file (a character
  // device)"); empty when it names a regular file or nothing yet.
  const std::string& openError() const { return openError_; }
  // The file could not be read or parsed when loaded (and was not yet replaced).
  bool loadedCorrupt() const { return corrupt_; }

 private:
  void Load();
  void RemoveStaleTemporaryFiles() const;

  std::string path_;
  std::string openError_;
  Json values_ = Json::object();
  bool corrupt_ = false;
  bool setAside_ = false;  // keep the file as it was loaded as FILE.corrupt before the next write
};

}  // namespace engine
