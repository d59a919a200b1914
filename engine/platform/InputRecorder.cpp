#include "engine/platform/InputRecorder.h"

#include <algorithm>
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

bool IsFingerEvent(InputEvent::Kind k) {
  return k == InputEvent::Kind::FingerDown || k == InputEvent::Kind::FingerMove || k == InputEvent::Kind::FingerUp ||
         k == InputEvent::Kind::FingerCancel;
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

// A move only sets where a finger is (a hover, where the mouse is): a later one in the same
// frame, with nothing else of that finger in between, leaves the frame exactly as if the
// earlier one had never been queued. Mice report far more often than frames run. One pass
// from the back, so a frame of very many events costs no more than their number of fingers.
void InputRecorder::MarkSuperseded(std::span<const InputEvent> events) {
  superseded_.assign(events.size(), false);
  nextIsMove_.clear();
  bool laterHover = false;
  for (size_t i = events.size(); i-- > 0;) {
    const InputEvent& e = events[i];
    if (e.kind == InputEvent::Kind::Hover) {
      superseded_[i] = laterHover;
      laterHover = true;
      continue;
    }
    if (!IsFingerEvent(e.kind)) continue;
    const bool move = e.kind == InputEvent::Kind::FingerMove;
    auto it = std::find_if(nextIsMove_.begin(), nextIsMove_.end(), [&](const auto& f) { return f.first == e.finger; });
    if (it == nextIsMove_.end()) {
      nextIsMove_.emplace_back(e.finger, move);
      continue;
    }
    superseded_[i] = move && it->second;
    it->second = move;
  }
}

void InputRecorder::OnInputSampled(std::span<const InputEvent> events) {
  const Clock& clock = world_.clock();
  ++frames_;
  line_ = "{\"dt\":";
  Append(line_, clock.realDeltaTime);
  line_ += "}\n";
  MarkSuperseded(events);
  for (size_t i = 0; i < events.size(); ++i) {
    if (superseded_[i]) continue;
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
