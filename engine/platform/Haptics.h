#pragma once
// The phone's vibration service. Every request is written to the current world's trace as
// {"kind":"vibrate","ms":...}; a HapticDevice, when one is plugged in, also makes it felt.
// Game code reaches the service through Haptics::Current().
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class World;

// A real rumble motor. Durations are milliseconds of real time.
class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  virtual void Rumble(int64_t ms) = 0;
  // pattern alternates off and on durations, starting with an off time; repeat is the index
  // to loop back to after the last entry, or -1 to play it once.
  virtual void Play(const std::vector<int64_t>& pattern, int repeat) = 0;
  virtual void Stop() = 0;
};

class Haptics {
 public:
  // Length of the argument-less Vibrate(), milliseconds.
  static constexpr int64_t kDefaultVibrateMs = 400;

  Haptics() = default;
  explicit Haptics(std::unique_ptr<HapticDevice> device) : device_(std::move(device)) {}

  // The current world's service (World::SetService<Haptics>), else a shared trace-only one.
  static Haptics& Current();

  void Vibrate() { Vibrate(kDefaultVibrateMs); }
  void Vibrate(int64_t ms);
  void Vibrate(const std::vector<int64_t>& pattern, int repeat);
  // Stops a running vibration or pattern; traced with "ms":0 and "cancel":true.
  void Cancel();
  // True when a device that can rumble is plugged in; the trace is written either way.
  bool HasVibrator() const { return device_ != nullptr; }

  void SetDevice(std::unique_ptr<HapticDevice> device) { device_ = std::move(device); }
  HapticDevice* device() const { return device_.get(); }

 private:
  std::unique_ptr<HapticDevice> device_;
};

// The first SDL haptic device (SDL_INIT_HAPTIC), or null when none is present. Defined in the
// SDL backend (engine_platform_sdl); the windowed runner installs it into its world's Haptics.
std::unique_ptr<HapticDevice> OpenSdlHapticDevice();

}  // namespace engine
