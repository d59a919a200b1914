#pragma once
// The trace: JSON Lines, one event per line, each with "frame", "time" (game time) and "kind".
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

struct Clock;

class Trace {
 public:
  explicit Trace(const Clock& clock) : clock_(clock) {}
  ~Trace();

  // Writes to this file (truncated); false with a reason when it cannot be opened.
  bool Open(const std::string& path, std::string* error = nullptr);
  // Keeps events in memory too (tests read them back).
  void SetCapture(bool on) { capture_ = on; }
  bool enabled() const { return file_ != nullptr || capture_; }

  // fields: an object; its keys follow frame, time and kind.
  void Emit(const char* kind, const Json& fields = Json::object());
  // False once a write has failed (a full disk): the file misses events.
  bool Flush();
  // The time stamp events get: game time to the microsecond.
  double timestamp() const;

  const std::vector<Json>& captured() const { return events_; }
  void ClearCaptured() { events_.clear(); }

 private:
  const Clock& clock_;
  std::FILE* file_ = nullptr;
  bool capture_ = false;
  std::vector<Json> events_;
};

}  // namespace engine
