#pragma once
// Where the game keeps its files on this machine (XDG base directories).
#include <string>

namespace engine {

class Paths {
 public:
  // $XDG_DATA_HOME/deflect, else ~/.local/share/deflect. Not created.
  static std::string DataDirectory();
  // $XDG_STATE_HOME/deflect, else ~/.local/state/deflect. Not created.
  static std::string StateDirectory();
  // DataDirectory()/prefs.json.
  static std::string DefaultPreferencesFile();
  // Creates dir and its missing parents; false when it does not exist afterwards.
  static bool EnsureDirectory(const std::string& dir);
  // The directory part of a file path ("." when it has none).
  static std::string DirectoryOf(const std::string& file);
};

}  // namespace engine
