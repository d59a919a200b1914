/*
 * Writes game events to the world's trace and, when a path is set, to a size-limited file of JSON
 * lines. The static AnalyticsSdk calls find the current world's SdkEventSink and pass their fields
 * to Report, which traces first and then has Append write the line, so a failed write does not
 * lose the trace event.
 */
#include "engine/platform/AnalyticsSdk.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/Paths.h"

namespace engine {

std::string_view ProgressionStatusName(GAProgressionStatus status) {
  switch (status) {
    case GAProgressionStatus::Start: return "start";
    case GAProgressionStatus::Complete: return "complete";
    case GAProgressionStatus::Fail: return "fail";
  }
  return "start";
}

SdkEventSink::SdkEventSink(World& world) : world_(world) {
  // Without AppSettings path_ stays empty, which turns the file off; settings with an empty
  // eventsPath give the default file.
  if (const AppSettings* s = world.GetService<AppSettings>()) path_ = s->eventsPath.empty() ? DefaultPath() : s->eventsPath;
}

std::string SdkEventSink::DefaultPath() { return Paths::StateDirectory() + "/events.jsonl"; }

bool SdkEventSink::Report(const char* kind, const Json& fields) {
  world_.trace().Emit(kind, fields);
  if (path_.empty()) return true;
  Json e = Json::object();
  e["frame"] = world_.clock().frameCount;
  e["time"] = world_.trace().timestamp();
  e["kind"] = kind;
  for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
  // Indent -1 keeps the event on one line, and replace swaps invalid UTF-8 for a replacement
  // character where dump would otherwise throw.
  std::string line = e.dump(-1, ' ', false, Json::error_handler_t::replace);
  line.push_back('\n');
  if (Append(line)) return true;
  Debug::LogWarningOnce("analytics.events-file", "analytics", "cannot write the events file " + path_);
  return false;
}

bool SdkEventSink::Append(const std::string& line) {
  namespace fs = std::filesystem;
  if (!Paths::EnsureDirectory(Paths::DirectoryOf(path_))) return false;
  std::error_code ec;
  const uintmax_t size = fs::file_size(path_, ec);
  // With a limit of 100, a 90-byte file takes a 10-byte line but is rotated before an 11-byte one.
  // A missing file sets ec and skips this, and an empty one is not rotated, however long the line.
  if (!ec && size > 0 && size + line.size() > maxBytes_) {
    fs::rename(path_, path_ + ".1", ec);  // replaces the older generation
    if (ec) return false;
  }
  std::FILE* f = std::fopen(path_.c_str(), "ab");
  if (!f) return false;
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // fclose stands first in the expression so the file is closed even after a short write; it can
  // also report a failed flush.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

namespace {

SdkEventSink* CurrentSink() {
  World* w = World::Current();
  return w ? &w->System<SdkEventSink>() : nullptr;
}

}  // namespace

void AnalyticsSdk::Initialize() {
  if (SdkEventSink* s = CurrentSink()) {
    s->analyticsInitialized = true;
    s->Report("analytics", Json{{"type", "init"}});
  }
}

bool AnalyticsSdk::IsInitialized() {
  SdkEventSink* s = CurrentSink();
  return s && s->analyticsInitialized;
}

void AnalyticsSdk::NewDesignEvent(std::string_view eventName) {
  if (SdkEventSink* s = CurrentSink()) s->Report("analytics", Json{{"type", "design"}, {"name", std::string(eventName)}});
}

void AnalyticsSdk::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01) {
  if (SdkEventSink* s = CurrentSink())
    s->Report("analytics", Json{{"type", "progression"},
                                {"status", std::string(ProgressionStatusName(status))},
                                {"level", std::string(progression01)}});
}

}  // namespace engine
