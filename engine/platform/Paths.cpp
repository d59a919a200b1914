/*
 * Composes the game's data and state paths from environment variables and adds two directory
 * helpers. The path functions touch no disk, so a writer calls EnsureDirectory first.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// An XDG variable counts only when it holds an absolute path.
std::string BaseDirectory(const char* variable, const char* fallbackUnderHome) {
  if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  // With HOME unset or empty the result is relative to the working directory, as in
  // ./.local/share/deflect.
  std::string base = (home && home[0]) ? home : ".";
  return base + "/" + fallbackUnderHome;
}

}  // namespace

std::string Paths::DataDirectory() { return BaseDirectory("XDG_DATA_HOME", ".local/share") + "/deflect"; }

std::string Paths::StateDirectory() { return BaseDirectory("XDG_STATE_HOME", ".local/state") + "/deflect"; }

std::string Paths::DefaultPreferencesFile() { return DataDirectory() + "/prefs.json"; }

bool Paths::EnsureDirectory(const std::string& dir) {
  // The creation error is overwritten: the final check decides, and a regular file of that name
  // fails it.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}

std::string Paths::DirectoryOf(const std::string& file) {
  std::filesystem::path p(file);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

}  // namespace engine
