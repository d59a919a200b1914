#include "engine/platform/InputRecorder.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Shortest text that reads back as the same double: the replay must sum the very same frame
// times and see the very same positions.
void Append(std::string& out, double v) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  out.append(text, ec == std::errc() ? end : text);
}

// A move only sets where a finger is (a hover, where the mouse is): a later one in the same
// frame, with nothing else of that finger in between, leaves the frame exactly as if the
// earlier one had never been queued. Mice report far more often than frames run.
bool Superseded(std::span<const InputEvent> events, size_t i) {
  const InputEvent& e = events[i];
  if (e.kind != InputEvent::Kind::FingerMove && e.kind != InputEvent::Kind::Hover) return false;
  for (size_t j = i + 1; j < events.size(); ++j) {
    const InputEvent& later = events[j];
    if (e.kind == InputEvent::Kind::Hover) {
      if (later.kind == InputEvent::Kind::Hover) return true;
      continue;
    }
    const bool fingerEvent = later.kind == InputEvent::Kind::FingerDown || later.kind == InputEvent::Kind::FingerMove ||
                             later.kind == InputEvent::Kind::FingerUp || later.kind == InputEvent::Kind::FingerCancel;
    if (fingerEvent && later.finger == e.finger) return later.kind == InputEvent::Kind::FingerMove;
  }
  return false;
}

const char* TouchName(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Kind::FingerDown: return "began";
    case InputEvent::Kind::FingerMove: return "moved";
    case InputEvent::Kind::FingerUp: return "ended";
    default: return "cancelled";
  }
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::Open(World& world, const std::string& path, const ScriptRecording& start,
                                                   std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (error) *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<InputRecorder> r(new InputRecorder(world, f));
  Json prefs = Json::object();
  for (const auto& [key, value] : start.prefs) prefs[key] = value;
  Json header{{"seed", start.seed}, {"screen", {start.screenWidth, start.screenHeight}}, {"prefs", prefs}};
  if (!start.version.empty()) header["version"] = start.version;
  r->line_ = Json{{"recording", header}}.dump(-1, ' ', false, Json::error_handler_t::replace);
  r->line_ += '\n';
  r->Write();
  world.input().SetObserver(r.get());
  return r;
}

InputRecorder::~InputRecorder() {
  world_.input().SetObserver(nullptr);
  std::fclose(file_);
}

void InputRecorder::Write() {
  ok_ = ok_ && std::fwrite(line_.data(), 1, line_.size(), file_) == line_.size();
}

void InputRecorder::OnInputSampled(std::span<const InputEvent> events) {
  const Clock& clock = world_.clock();
  ++frames_;
  line_ = "{\"dt\":";
  Append(line_, clock.realDeltaTime);
  line_ += "}\n";
  for (size_t i = 0; i < events.size(); ++i) {
    if (Superseded(events, i)) continue;
    const InputEvent& e = events[i];
    line_ += "{\"t\":";
    Append(line_, clock.unscaledTime);
    switch (e.kind) {
      case InputEvent::Kind::FingerDown:
      case InputEvent::Kind::FingerMove:
      case InputEvent::Kind::FingerUp:
      case InputEvent::Kind::FingerCancel:
        line_ += ",\"touch\":\"";
        line_ += TouchName(e.kind);
        line_ += '"';
        if (e.kind != InputEvent::Kind::FingerCancel) {
          line_ += ",\"x\":";
          Append(line_, e.position.x);
          line_ += ",\"y\":";
          Append(line_, e.position.y);
        }
        if (e.finger != 0) {
          line_ += ",\"finger\":";
          line_ += std::to_string(e.finger);
        }
        break;
      case InputEvent::Kind::KeyDown:
      case InputEvent::Kind::KeyUp:
        line_ += e.kind == InputEvent::Kind::KeyDown ? ",\"keydown\":\"" : ",\"keyup\":\"";
        line_ += KeyName(e.key);
        line_ += '"';
        break;
      case InputEvent::Kind::Hover:
        line_ += ",\"hover\":[";
        Append(line_, e.position.x);
        line_ += ',';
        Append(line_, e.position.y);
        line_ += ']';
        break;
      case InputEvent::Kind::Resume: line_ += ",\"app\":\"resumed\""; break;
    }
    line_ += "}\n";
  }
  Write();
  ok_ = ok_ && std::fflush(file_) == 0;
}

}  // namespace engine
