#pragma once
// Mixer: a fixed set of voices, each playing one clip, mixed to interleaved stereo float.
//
// Two threads may meet here. The game thread starts, changes and stops voices; a device may
// call Render from its own thread (ours all call it on the game thread, so that voices end on
// the engine's clock: see AudioDevice.h). They share one small table of requests behind a
// mutex: the game thread holds it for a few field writes, Render only tries it (once to read
// the requests, once to report the voices that ended) and never waits: while the game holds
// it, Render keeps the requests it read last time. Render allocates nothing.
//
// Lifetime: a VoiceHandle names one playing of a clip. Once that playing ends, is stopped or
// loses its voice to a newer sound, the handle reads as not playing and changes made through
// it are ignored, so a handle may be kept and asked about for ever. The clip must outlive the
// playing (the AudioSystem keeps its clips for the world's lifetime).
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/audio/AudioClip.h"

namespace engine {

struct VoiceHandle {
  int slot = -1;
  uint32_t serial = 0;
  explicit operator bool() const { return serial != 0; }
  bool operator==(const VoiceHandle&) const = default;
};

struct VoiceParams {
  float volume = 1;   // linear gain, 0..4
  float pitch = 1;    // playback rate, 0.125..8: 2 plays an octave higher and twice as fast
  float pan = 0;      // -1 left, 0 centre, 1 right; the far channel fades, the near one stays whole
  bool loop = false;  // plays until stopped
  int priority = 0;   // a voice with a higher priority is never taken for a lower one
};

struct MixerSettings {
  int maxVoices = 24;       // voices sounding at once, 1..Mixer::kVoiceCapacity; past it a new sound steals one
  int outputRate = 48000;   // frames per second of the output, set by the device before it renders
};

class Mixer {
 public:
  static constexpr int kVoiceCapacity = 64;
  // Frames mixed at a time: volume, pan and master changes ramp over one block (5.3 ms at
  // 48 kHz), and a stopped voice fades out over one instead of clicking off.
  static constexpr int kBlockFrames = 256;

  explicit Mixer(MixerSettings settings = {});
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // --- game thread ---
  // Starts clip. With every voice busy it takes the voice being stopped, else the one with the
  // lowest priority, then the quietest, then the oldest; when even that one outranks params,
  // nothing starts and the handle is empty. An empty clip starts nothing either.
  VoiceHandle Start(const AudioClip& clip, const VoiceParams& params);
  void SetVolume(VoiceHandle v, float volume);
  void SetPitch(VoiceHandle v, float pitch);
  void SetPan(VoiceHandle v, float pan);
  // Fades the voice out; from now on the handle reads as not playing.
  void Stop(VoiceHandle v);
  void StopAll();
  bool IsPlaying(VoiceHandle v) const;
  // What a playing voice was last asked for (clamped); nullopt once it is not playing.
  std::optional<VoiceParams> Params(VoiceHandle v) const;
  int playingVoices() const;
  // Scales the whole mix, 0..2; the change ramps over one block.
  void SetMasterVolume(float volume);
  float masterVolume() const;
  int maxVoices() const { return maxVoices_; }
  int outputRate() const { return outputRate_; }
  // Only while no device is rendering (the audio system calls it between devices).
  void SetOutputRate(int framesPerSecond);

  // --- output thread ---
  // Writes frames of interleaved stereo (left, right) into out, each sample within -1..1.
  void Render(float* out, int frames);

 private:
  // Guarded by mutex_: what the game asked for, and which playings the renderer saw end.
  struct Request {
    const AudioClip* clip = nullptr;
    VoiceParams params;
    uint32_t serial = 0;  // 0: never used
    uint32_t ended = 0;   // serial of the playing the renderer finished on this slot
    uint64_t order = 0;   // start order, for "oldest"
    bool stop = false;
  };
  // Renderer only.
  struct Playing {
    const AudioClip* clip = nullptr;
    uint32_t serial = 0;
    double position = 0;  // in clip frames
    double step = 1;      // clip frames per output frame
    float gainL = 0, gainR = 0, targetL = 0, targetR = 0;
    bool loop = false, stopping = false, ended = true, reported = true;
  };

  bool Live(const Request& r) const { return r.serial != 0 && r.ended != r.serial; }
  Request* Find(VoiceHandle v);
  const Request* Find(VoiceHandle v) const;
  void ReadRequests();
  void ReportEnded();
  void MixBlock(float* out, int frames);

  mutable std::mutex mutex_;
  Request requests_[kVoiceCapacity];
  float master_ = 1;
  uint32_t nextSerial_ = 0;
  uint64_t nextOrder_ = 0;

  Playing playing_[kVoiceCapacity];
  float masterNow_ = 1, masterTarget_ = 1;
  bool unreported_ = false, primed_ = false;

  const int maxVoices_;
  int outputRate_;
};

}  // namespace engine
