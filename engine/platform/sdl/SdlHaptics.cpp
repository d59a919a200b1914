// Rumble through the first SDL haptic device. Patterns are stepped by an SDL timer, so they
// play on without the frame loop; a mutex keeps the timer and the game thread apart.
#include <SDL.h>

#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"

namespace engine {

namespace {

class SdlHapticDevice final : public HapticDevice {
 public:
  explicit SdlHapticDevice(SDL_Haptic* h) : haptic_(h) {}
  ~SdlHapticDevice() override {
    Stop();
    SDL_HapticClose(haptic_);
  }

  void Rumble(int64_t ms) override {
    Stop();
    std::lock_guard lock(mutex_);
    SDL_HapticRumblePlay(haptic_, kStrength, static_cast<Uint32>(ms));
  }

  void Play(const std::vector<int64_t>& pattern, int repeat) override {
    Stop();
    std::lock_guard lock(mutex_);
    pattern_ = pattern;
    repeat_ = repeat;
    index_ = 0;
    ScheduleNext();
  }

  void Stop() override {
    SDL_TimerID t;
    {
      std::lock_guard lock(mutex_);
      t = timer_;
      timer_ = 0;
      pattern_.clear();
    }
    if (t) SDL_RemoveTimer(t);
    std::lock_guard lock(mutex_);
    SDL_HapticRumbleStop(haptic_);
  }

 private:
  static constexpr float kStrength = 0.75f;

  // Starts entry index_ (off entries are even, on entries odd) and arms the timer for its end.
  // Called with the mutex held.
  void ScheduleNext() {
    while (index_ < pattern_.size() && pattern_[index_] <= 0) ++index_;
    if (index_ >= pattern_.size()) {
      if (repeat_ < 0 || !HasOnTime()) {
        pattern_.clear();
        timer_ = 0;
        return;
      }
      index_ = static_cast<size_t>(repeat_);
      ScheduleNext();
      return;
    }
    Uint32 ms = static_cast<Uint32>(pattern_[index_]);
    if (index_ % 2 == 1) SDL_HapticRumblePlay(haptic_, kStrength, ms);
    else SDL_HapticRumbleStop(haptic_);
    ++index_;
    timer_ = SDL_AddTimer(ms, &SdlHapticDevice::OnTimer, this);
  }

  bool HasOnTime() const {
    for (size_t i = static_cast<size_t>(repeat_); i < pattern_.size(); ++i)
      if (i % 2 == 1 && pattern_[i] > 0) return true;
    return false;
  }

  static Uint32 OnTimer(Uint32, void* self) {
    auto* d = static_cast<SdlHapticDevice*>(self);
    std::lock_guard lock(d->mutex_);
    if (d->timer_ == 0) return 0;
    d->ScheduleNext();
    return 0;  // ScheduleNext armed a fresh timer when the pattern goes on
  }

  SDL_Haptic* haptic_;
  std::mutex mutex_;
  std::vector<int64_t> pattern_;
  int repeat_ = -1;
  size_t index_ = 0;
  SDL_TimerID timer_ = 0;
};

}  // namespace

std::unique_ptr<HapticDevice> OpenSdlHapticDevice() {
  if (!(SDL_WasInit(SDL_INIT_HAPTIC) & SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_TIMER) != 0)
    return nullptr;
  if (SDL_NumHaptics() <= 0) return nullptr;
  SDL_Haptic* h = SDL_HapticOpen(0);
  if (!h) return nullptr;
  if (SDL_HapticRumbleSupported(h) != SDL_TRUE || SDL_HapticRumbleInit(h) != 0) {
    SDL_HapticClose(h);
    return nullptr;
  }
  Debug::LogHost(LogLevel::Info, "haptics", std::string("rumble on ") + (SDL_HapticName(0) ? SDL_HapticName(0) : "device 0"));
  return std::make_unique<SdlHapticDevice>(h);
}

}  // namespace engine
