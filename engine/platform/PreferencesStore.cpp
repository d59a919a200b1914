#include "engine/platform/PreferencesStore.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

PreferencesStore::PreferencesStore(std::string path) : path_(std::move(path)) { Load(); }

void PreferencesStore::Load() {
  values_ = Json::object();
  corrupt_ = false;
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;  // first run: empty, not an error

  std::string why;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad() || std::filesystem::is_directory(path_, ec)) {
    why = "cannot be read";
  } else {
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded())
      why = "is not valid JSON";
    else if (!doc.is_object())
      why = "is not a JSON object";
    else
      values_ = std::move(doc);
  }
  if (!why.empty()) {
    corrupt_ = true;
    Debug::LogWarningOnce("prefs:corrupt:" + path_, "prefs",
                          path_ + " " + why + "; starting with empty preferences (kept as " + path_ + ".corrupt)");
  }
}

std::optional<int> PreferencesStore::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(INT_MAX)) return std::nullopt;
    return static_cast<int>(v);
  }
  if (it->is_number_integer()) {
    auto v = it->get<int64_t>();
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
  }
  return std::nullopt;
}

bool PreferencesStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  return Save();
}

bool PreferencesStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return true;
  values_.erase(it);
  return Save();
}

bool PreferencesStore::Save() {
  if (!persistent()) return true;
  auto fail = [&](const std::string& what) {
    Debug::LogWarningOnce("prefs:write:" + path_, "prefs",
                          "cannot write " + path_ + " (" + what + "); preferences kept for this run only");
    return false;
  };
  if (!Paths::EnsureDirectory(Paths::DirectoryOf(path_))) return fail("no directory");
  if (corrupt_) {
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".corrupt", ec);
    if (ec && std::filesystem::exists(path_)) return fail("cannot keep the corrupt file aside: " + ec.message());
    corrupt_ = false;
  }
  // Same directory as the target, so the rename cannot cross file systems.
  std::string tmp = path_ + ".tmp." + std::to_string(::getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return fail(std::strerror(errno));
  std::string text = values_.dump(2);
  text.push_back('\n');
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    std::string why = std::strerror(errno);
    std::remove(tmp.c_str());
    return fail(why);
  }
  return true;
}

}  // namespace engine
