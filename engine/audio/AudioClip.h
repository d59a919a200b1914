#pragma once
// AudioClip: a mono sound held in memory as float samples in -1..1 at its own sample rate.
// Clips are made once (synthesised at start-up, or read by a tool) and never change; the
// mixer reads them from its own thread, so a clip must outlive every voice that plays it.
// Clips handed to the AudioSystem are owned by it and live as long as the world.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::string name, int sampleRate, std::vector<float> samples)
      : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

  // The name the trace reports when the clip starts playing.
  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  int frames() const { return static_cast<int>(samples_.size()); }
  // Seconds at pitch 1.
  double length() const { return sampleRate_ > 0 ? static_cast<double>(samples_.size()) / sampleRate_ : 0.0; }

 private:
  std::string name_;
  int sampleRate_ = 48000;
  std::vector<float> samples_;
};

}  // namespace engine
