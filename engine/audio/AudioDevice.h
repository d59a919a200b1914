#pragma once
// Where the mix goes. Every device is handed the real seconds of every frame and mixes them on
// the game thread, so voices start and end on the engine's clock whatever the device: the null
// device throws them away (headless runs and tests hear nothing), the capture device writes
// them to a WAV file, the sound card queues them to SDL.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace engine {

class Mixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // For logs: "null", "capture FILE", "sdl pulseaudio".
  virtual std::string name() const = 0;
  // Frames per second it plays; the mixer renders at this rate.
  virtual int sampleRate() const = 0;
  // Starts playing, once the audio system has set the mixer to its rate.
  virtual void Start() {}
  // Called once a frame with the frame's real seconds.
  virtual void Advance(Mixer& /*mixer*/, double /*realSeconds*/) {}
};

// Mixes on the game thread and keeps nothing.
class NullAudioDevice : public AudioDevice {
 public:
  explicit NullAudioDevice(int sampleRate = 48000) : rate_(sampleRate) {}
  std::string name() const override { return "null"; }
  int sampleRate() const override { return rate_; }
  // Renders the frames owed for realSeconds (the fraction carries over to the next frame).
  void Advance(Mixer& mixer, double realSeconds) override;

 protected:
  // Each rendered block of interleaved stereo, in order.
  virtual void Consume(const float* /*stereo*/, int /*frames*/) {}

 private:
  int rate_;
  double owed_ = 0;
};

// Mixes on the game thread into a 16-bit stereo WAV file; the header's sizes are written
// when the device closes.
class WavCaptureDevice : public NullAudioDevice {
 public:
  // Null, with the reason in error, when the file cannot be created.
  static std::unique_ptr<WavCaptureDevice> Open(const std::string& path, std::string* error, int sampleRate = 48000);
  ~WavCaptureDevice() override;
  std::string name() const override { return "capture " + path_; }
  int64_t framesWritten() const { return frames_; }

 protected:
  void Consume(const float* stereo, int frames) override;

 private:
  WavCaptureDevice(std::FILE* file, std::string path, int sampleRate);
  void WriteHeader();

  std::FILE* file_;
  std::string path_;
  int64_t frames_ = 0;
};

// The default output of the sound card through SDL2, fed from the game thread; null when there
// is no device or SDL cannot open one (one warning line says why). Defined in the SDL backend
// (engine_platform_sdl); the windowed runner installs it into its world's AudioSystem.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice();

}  // namespace engine
