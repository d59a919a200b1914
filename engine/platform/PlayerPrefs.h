#pragma once
// The persistent preferences store as game code sees it: integer values by key, kept in the
// current world's store (a JSON file; see PreferencesStore.h).
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  // Writes pending changes now (SetInt already writes through).
  static void Save();
};

}  // namespace engine
