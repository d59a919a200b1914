#pragma once
// Our stand-in for an analytics service: design events and level progression events. There is
// no remote end; every report goes to the trace and is appended, as one JSON line, to the
// events file so that a run can be audited afterwards.
//
// The events file: the one named by AppSettings::eventsPath, else
// Paths::StateDirectory()/events.jsonl. A world without AppSettings (tests, tools) reports to
// the trace only unless SdkEventSink::SetPath gives it a file. The file is rotated to
// FILE.1 (one generation) before it would exceed maxBytes. A failed write is logged once per
// world and otherwise ignored: reports never stop the game.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace engine {

// Progression status as the analytics service defines it.
enum class GAProgressionStatus { Start, Complete, Fail };

std::string_view ProgressionStatusName(GAProgressionStatus status);  // "start", "complete", "fail"

// The per-world end of both services: initialisation flags and the events file.
// Reach it with world.System<SdkEventSink>().
class SdkEventSink : public WorldSystem {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 1u << 20;

  explicit SdkEventSink(World& world);

  // Paths::StateDirectory()/events.jsonl.
  static std::string DefaultPath();
  // Empty: trace only.
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  void SetMaxBytes(uint64_t bytes) { maxBytes_ = bytes; }
  uint64_t maxBytes() const { return maxBytes_; }

  // Traces {"kind":kind, ...fields} and appends the same line to the events file.
  // False only when the file could not be written.
  bool Report(const char* kind, const Json& fields);

  bool analyticsInitialized = false;
  bool socialInitialized = false;

 private:
  bool Append(const std::string& line);

  World& world_;
  std::string path_;
  uint64_t maxBytes_ = kDefaultMaxBytes;
};

// The analytics service, on the current world. Calls without a world do nothing.
class AnalyticsSdk {
 public:
  // Traced as {"kind":"analytics","type":"init"}.
  static void Initialize();
  static bool IsInitialized();
  // {"kind":"analytics","type":"design","name":eventName}
  static void NewDesignEvent(std::string_view eventName);
  // {"kind":"analytics","type":"progression","status":"start"|"complete"|"fail","level":progression01}
  static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01);
};

}  // namespace engine
