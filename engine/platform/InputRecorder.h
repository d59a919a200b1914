#pragma once
// Records a run's input as a replayable input script (docs/input-script.md): one "recording"
// line saying how the run started, then for every frame a "dt" line with its real seconds and
// one line per raw event that frame sampled, stamped with the frame's unscaled time. Played
// headless with `--input`, it feeds the world the same events on the same frames with the same
// frame times, so the same commit and data give the recorded run's trace event for event.
//
// It observes the world's InputState, so it sees what every backend queued (SDL, a script)
// at the moment the frame samples it. The file is flushed every frame: a run that crashes
// keeps its input up to the frame it crashed in.
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/platform/ScriptedInput.h"

namespace engine {

class World;

class InputRecorder final : public InputObserver {
 public:
  // Writes the header now and observes world's input until destroyed; null, with the reason
  // in error, when the file cannot be created.
  static std::unique_ptr<InputRecorder> Open(World& world, const std::string& path, const ScriptRecording& start,
                                             std::string* error);
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  void OnInputSampled(std::span<const InputEvent> events) override;
  // False once a write has failed (a full disk): the recording misses frames.
  bool ok() const { return ok_; }
  int frames() const { return frames_; }

 private:
  InputRecorder(World& world, std::FILE* file) : world_(world), file_(file) {}
  void Write();
  void MarkSuperseded(std::span<const InputEvent> events);

  World& world_;
  std::FILE* file_;
  // Reused, so that recording allocates nothing once warmed up.
  std::string line_;
  std::vector<bool> superseded_;                  // by event of this frame
  std::vector<std::pair<int, bool>> nextIsMove_;  // by finger: its next event is a move
  int frames_ = 0;
  bool ok_ = true;
};

}  // namespace engine
