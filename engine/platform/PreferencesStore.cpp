/*
 * Holds preferences as a JSON object in memory and mirrors it to a file. Load runs from the
 * constructor and leaves its findings in members that Save obeys later: openError_ blocks writing
 * altogether, and setAside_ makes the next write rename the loaded file out of the way first.
 * SetInt and DeleteKey change values_ and then call Save, which rewrites the whole object, so a
 * failed save still leaves the change readable in memory.
 */
#include "engine/platform/PreferencesStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/DataContract.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Paths.h"

namespace engine {

PreferencesStore::PreferencesStore(std::string path) : path_(std::move(path)) { Load(); }

void PreferencesStore::Load() {
  values_ = Json::object();
  corrupt_ = setAside_ = false;
  openError_ = WhyNotARegularFile(path_);
  if (!openError_.empty()) return;
  // Done before the existence check, so that leftovers go even when the first write ever made died
  // before its rename.
  RemoveStaleTemporaryFiles();
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;  // first run: empty, not an error

  // One string carries the reason for all three failures: unreadable, unparsable, not an object.
  // Once it is empty, doc is dereferenced below, so a failed read has to set it.
  std::string why;
  std::optional<std::string> text = ReadTextFile(path_, kMaxPreferencesBytes, &why);
  std::optional<Json> doc;
  if (text) {
    std::string syntax;
    doc = ParseJson(*text, &syntax);
    if (!doc)
      why = "is not valid JSON (" + syntax + ")";
    else if (!doc->is_object())
      why = "is not a JSON object";
  }
  if (!why.empty()) {
    corrupt_ = setAside_ = true;
    Debug::LogWarningOnce("prefs:corrupt:" + path_, "prefs",
                          path_ + " " + why + "; starting with empty preferences (kept as " + path_ + ".corrupt)");
    return;
  }

  // Only flat numbers and strings: a nested value rewritten with indentation grows with the
  // square of its depth, and nothing of ours ever wrote one.
  auto& kept = *values_.get_ptr<Json::object_t*>();
  size_t dropped = 0;
  std::string firstDropped;
  for (auto& [key, value] : *doc->get_ptr<Json::object_t*>()) {
    if (value.is_number() || value.is_string()) {
      kept.emplace_back(key, std::move(value));  // keys are unique: the parser refuses repeats
    } else if (dropped++ == 0) {
      firstDropped = key;
    }
  }
  if (dropped > 0) {
    setAside_ = true;
    Debug::LogWarningOnce("prefs:dropped:" + path_, "prefs",
                          path_ + " holds " + std::to_string(dropped) + " value(s) neither number nor string (first under " +
                              DescribeJsonValue(firstDropped) + "); dropped (the file is kept as " + path_ + ".corrupt)");
  }
}

// For prefs.json the name prefs.json.tmp.4321 matches, and it is removed if process 4321 no longer
// exists. A directory error just ends the scan, and a failed removal is ignored.
void PreferencesStore::RemoveStaleTemporaryFiles() const {
  const std::string prefix = std::filesystem::path(path_).filename().string() + ".tmp.";
  std::error_code ec;
  std::filesystem::directory_iterator it(Paths::DirectoryOf(path_), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // One to nine digits must follow the prefix: at most 999999999, which std::stol and a 32-bit
    // pid_t can both hold.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name.substr(prefix.size())));
    // A writer still running (or another user's, EPERM) is mid-write: its file is not stale.
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code typeError, removeError;
    // symlink_status does not follow links, so a link or directory with a matching name stays.
    if (it->symlink_status(typeError).type() == std::filesystem::file_type::regular)
      std::filesystem::remove(it->path(), removeError);
  }
}

// Goes through GetInt for each key, so strings, fractions and numbers outside int are left out by
// the same rule.
std::vector<std::pair<std::string, int>> PreferencesStore::Integers() const {
  std::vector<std::pair<std::string, int>> out;
  for (auto it = values_.begin(); it != values_.end(); ++it)
    if (std::optional<int> v = GetInt(it.key())) out.emplace_back(it.key(), *v);
  return out;
}

std::optional<int> PreferencesStore::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // Tested first because is_number_integer is true for unsigned values too: 18446744073709551615
  // read as int64_t would become -1 and pass the range check below.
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

// Looks at the raw key, so a string, which HasKey reports as absent, is erased as well. A key that
// is not there counts as success without a write.
bool PreferencesStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return true;
  values_.erase(it);
  return Save();
}

bool PreferencesStore::Save() {
  // This must come before the persistent() test, which is false for a refused store too and would
  // report success.
  if (!openError_.empty()) return false;  // refused at open: never touched
  if (!persistent()) return true;
  auto fail = [&](const std::string& what) {
    Debug::LogWarningOnce("prefs:write:" + path_, "prefs",
                          "cannot write " + path_ + " (" + what + "); preferences kept for this run only");
    return false;
  };
  if (!Paths::EnsureDirectory(Paths::DirectoryOf(path_))) return fail("no directory");
  // Whatever took the file's place since it was opened is not ours to replace.
  if (std::string why = WhyNotARegularFile(path_); !why.empty()) return fail("it " + why);
  if (setAside_) {
    const std::string kept = path_ + ".corrupt";
    if (std::string why = WhyNotARegularFile(kept); !why.empty()) return fail(kept + " " + why);
    std::error_code ec;
    std::filesystem::rename(path_, kept, ec);
    // A failed rename is tolerated when the file has vanished meanwhile, since there is nothing
    // left to keep.
    if (ec && std::filesystem::exists(path_)) return fail("cannot keep the corrupt file aside: " + ec.message());
    // Cleared as soon as the rename is done, so that a later save does not move a newly written
    // file over the one kept aside.
    corrupt_ = setAside_ = false;
  }
  // Same directory as the target, so the rename cannot cross file systems.
  std::string tmp = path_ + ".tmp." + std::to_string(::getpid());
  // Not through a link, and only into a regular file, whatever already has this name.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no reader; it fails here instead.
  if (fd < 0) return fail(tmp + ": " + std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(tmp + " is not a regular file");
  }
  // On success f owns fd and fclose closes both; until then fd has to be closed by hand.
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    return fail(std::strerror(errno));
  }
  std::string text = values_.dump(2);
  text.push_back('\n');
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Each call stands before "&& ok" so that it runs even after an earlier failure; fclose in
  // particular must not be skipped. The fsync comes before the rename so that the new content is
  // on disk before it takes over the name.
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    // Read before std::remove, which may change errno.
    std::string why = std::strerror(errno);
    std::remove(tmp.c_str());
    return fail(why);
  }
  return true;
}

}  // namespace engine
