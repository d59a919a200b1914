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
  // A line about this machine rather than the game (its sound card, its graphics driver),
  // "tag: text": traced with "host": true, so that comparing runs made on other machines or
  // backends (a windowed run and its headless replay) can leave it out.
  static void LogHost(LogLevel level, std::string_view tag, std::string_view text);
};

}  // namespace engine

// The check-log-return of bad input, in one line:
//   DEFLECT_FAIL_IF(cond, tag, text[, ret]);
// When cond holds it logs the warning "tag: text" (Debug::LogWarning) and returns ret from the
// enclosing function (leave ret out in a void function). cond is evaluated once; text (any
// string expression) is built only when cond holds. For a fault that can repeat every frame,
//   DEFLECT_FAIL_ONCE_IF(cond, key, tag, text[, ret]);
// does the same but logs only the first time key is seen in the current world
// (Debug::LogWarningOnce). Programmer errors still assert; expected failures return quietly.
#define DEFLECT_FAIL_IF(cond, tag, text, ...)        \
  do {                                               \
    if (cond) {                                      \
      ::engine::Debug::LogWarning((tag), (text));    \
      return __VA_ARGS__;                            \
    }                                                \
  } while (false)

#define DEFLECT_FAIL_ONCE_IF(cond, key, tag, text, ...)        \
  do {                                                         \
    if (cond) {                                                \
      ::engine::Debug::LogWarningOnce((key), (tag), (text));   \
      return __VA_ARGS__;                                      \
    }                                                          \
  } while (false)
