/*
 * Builds the text of a log line and passes it through Write, which hands it to the current world
 * or, when there is none, prints it to stderr without its level.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/World.h"

namespace engine {

static void Write(LogLevel level, std::string_view text, bool host = false) {
  if (World* w = World::Current())
    w->WriteLog(level, text, host);
  else
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

static std::string Tagged(std::string_view tag, std::string_view text) {
  std::string s;
  s.reserve(tag.size() + text.size() + 2);
  s.append(tag).append(": ").append(text);
  return s;
}

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view tag, std::string_view text) { Write(LogLevel::Warning, Tagged(tag, text)); }
void Debug::LogError(std::string_view tag, std::string_view text) { Write(LogLevel::Error, Tagged(tag, text)); }
void Debug::LogHost(LogLevel level, std::string_view tag, std::string_view text) {
  Write(level, Tagged(tag, text), true);
}
void Debug::LogWarningOnce(std::string_view key, std::string_view tag, std::string_view text) {
  World* w = World::Current();
  // With no world there is no record of keys, so the warning is then logged on each call.
  if (w && !w->LogOnceKey(key)) return;
  LogWarning(tag, text);
}

}  // namespace engine
