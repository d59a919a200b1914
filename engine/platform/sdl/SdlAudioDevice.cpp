// The sound card through SDL2: SDL's audio thread pulls float stereo from the mixer, which
// neither allocates nor waits there (see Mixer.h).
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// About 10 ms at 48 kHz: short enough for a parry's clang to land with the hit.
constexpr Uint16 kBufferFrames = 512;

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, int rate, std::string driver) : id_(id), rate_(rate), driver_(std::move(driver)) {}
  // Closing waits for a callback in progress, so the mixer is free once this returns.
  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::string name() const override { return "sdl " + driver_; }
  int sampleRate() const override { return rate_; }
  void Start() override { SDL_PauseAudioDevice(id_, 0); }

  static void Pull(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
  }

 private:
  SDL_AudioDeviceID id_;
  int rate_;
  std::string driver_;
};

std::unique_ptr<AudioDevice> Silent(const std::string& why) {
  Debug::LogWarning("audio", "no sound device (" + why + "); the game runs silent");
  return nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Silent(SDL_GetError());
  const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown";
  // A driver that lists no output at all would only fail to open the default one, some
  // (ALSA) after printing their own errors; -1 means the driver cannot list them, so try.
  if (SDL_GetNumAudioDevices(0) == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Silent(driver + " lists no output");
  }
  SDL_AudioSpec want{}, have{};
  want.freq = mixer.outputRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioDevice::Pull;
  want.userdata = &mixer;
  // Opened paused: nothing is pulled until the audio system has set the mixer to the rate.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    std::string why = driver + ": " + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Silent(why);
  }
  Debug::Log("audio: " + driver + ", " + std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) +
             " frames a buffer");
  return std::make_unique<SdlAudioDevice>(id, have.freq, driver);
}

}  // namespace engine
