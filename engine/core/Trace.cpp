/*
 * Builds each event as one JSON object, then writes it to the file, keeps it in memory, or both.
 */
#include "engine/core/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Time.h"

namespace engine {

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::Open(const std::string& path, std::string* error) {
  // The old file is closed first, so a failed Open leaves no file at all.
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  if (!file_ && error) *error = path + ": " + std::strerror(errno);
  return file_ != nullptr;
}

void Trace::Emit(const char* kind, const Json& fields) {
  if (!enabled()) return;
  Json e = Json::object();
  e["frame"] = clock_.frameCount;
  e["time"] = timestamp();
  e["kind"] = kind;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
  if (file_) {
    // Invalid UTF-8 is replaced rather than thrown on, and -1 keeps the event on one line.
    std::string line = e.dump(-1, ' ', false, Json::error_handler_t::replace);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), file_);
  }
  if (capture_) events_.push_back(std::move(e));
}

// Microseconds are plenty and keep float steps from printing as 0.016666667535901070.
double Trace::timestamp() const { return std::round(clock_.time * 1e6) / 1e6; }

bool Trace::Flush() {
  if (!file_) return true;
  // The stream's error flag also reveals writes that failed in earlier Emit calls.
  return std::fflush(file_) == 0 && !std::ferror(file_);
}

}  // namespace engine
