// The sound card through SDL2. The mix is made on the game thread, like the null device's,
// from each frame's real seconds, and queued to SDL: voices then start and end on the
// engine's clock in a window exactly as headless, so a recorded run replays with the same
// sounds (and the same voices dropped). The cost is about one frame of latency.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The rate of the null device too: the mixer must work the same in both. SDL converts when
// the card runs at another.
constexpr int kRate = 48000;
// About 10 ms: how much the card takes at a time.
constexpr Uint16 kBufferFrames = 512;
// Silence queued ahead of the first mix, and again after the card ran dry (a long frame), so
// that ordinary variations of the frame time do not starve it: about 21 ms.
constexpr int kLeadFrames = 1024;
// More than this waiting (the card stalled, the window was dragged) is dropped instead of
// being played late: 100 ms.
constexpr Uint32 kMaxQueuedBytes = kRate / 10 * 2 * sizeof(float);

class SdlAudioDevice final : public NullAudioDevice {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, std::string driver)
      : NullAudioDevice(kRate), id_(id), driver_(std::move(driver)) {}
  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::string name() const override { return "sdl " + driver_; }
  void Start() override { SDL_PauseAudioDevice(id_, 0); }

 protected:
  void Consume(const float* stereo, int frames) override {
    static const float kSilence[kLeadFrames * 2] = {};
    const Uint32 queued = SDL_GetQueuedAudioSize(id_);
    if (queued == 0) SDL_QueueAudio(id_, kSilence, sizeof kSilence);
    else if (queued > kMaxQueuedBytes) SDL_ClearQueuedAudio(id_);
    SDL_QueueAudio(id_, stereo, static_cast<Uint32>(frames) * 2 * sizeof(float));
  }

 private:
  SDL_AudioDeviceID id_;
  std::string driver_;
};

std::unique_ptr<AudioDevice> Silent(const std::string& why) {
  Debug::LogHost(LogLevel::Warning, "audio", "no sound device (" + why + "); the game runs silent");
  return nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Silent(SDL_GetError());
  const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown";
  // A driver that lists no output at all would only fail to open the default one, some
  // (ALSA) after printing their own errors; -1 means the driver cannot list them, so try.
  if (SDL_GetNumAudioDevices(0) == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Silent(driver + " lists no output");
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = nullptr;  // queued from the game thread
  // Opened paused; it starts when the audio system installs it.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    std::string why = driver + ": " + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Silent(why);
  }
  Debug::LogHost(LogLevel::Info, "audio",
                 driver + ", " + std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) + " frames a buffer");
  return std::make_unique<SdlAudioDevice>(id, driver);
}

}  // namespace engine
