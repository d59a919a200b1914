#pragma once
// Debug log. Every line also goes to the trace as {"kind":"log","text":...} with its exact text.
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Debug {
 public:
  static void Log(std::string_view text);
  // Bad data or a missing asset: tagged with the subsystem, e.g. LogWarning("physics", ...).
  static void LogWarning(std::string_view tag, std::string_view text);
  static void LogError(std::string_view tag, std::string_view text);
  // Logs only the first time this key is seen in the current world.
  static void LogWarningOnce(std::string_view key, std::string_view tag, std::string_view text);
};

}  // namespace engine
