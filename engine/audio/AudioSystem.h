#pragma once
// AudioSystem: the world's sound. It owns the mixer, the output device (the null device until
// another is set), the clips by name and the listener, and traces every sound it starts as
// {"kind":"sound","name":...}. One per world: world.System<AudioSystem>().
// At the end of every frame it moves the voices that follow objects, pans and fades them for
// the listener, and hands the frame's real seconds to a device that mixes on the game thread.
// Sound runs on real time: the time scale neither slows nor pitches it.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/Mixer.h"
#include "engine/core/World.h"

namespace engine {


// How a sound placed in the world is heard from the listener.
struct SpatialSettings {
  float fullVolumeDistance = 12;  // units; nearer than this a sound plays at its own volume
  float rolloff = 0.3f;           // beyond it the gain is full / (full + rolloff * (distance - full))
  float panSpread = 0.7f;         // pan, 0..1, of a sound straight to the listener's side
};

struct PlayOptions {
  float volume = 1;   // linear gain, before distance
  float pitch = 1;    // playback rate (2: an octave up)
  bool loop = false;  // plays until stopped; a loop following an object stops when it is destroyed
  int priority = 0;   // survives voice stealing against lower priorities
  // Where it sounds. Neither: in the middle at its own volume (interface, stings). A point:
  // panned and faded for the listener. An object: follows it every frame; a one-shot whose
  // object is destroyed plays on where it was last.
  std::optional<Vector3> position;
  GameObject* follow = nullptr;
};

class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world, MixerSettings mixer = {});
  ~AudioSystem() override;

  // --- output ---
  // Closes the current device, then mixes for this one (the null device when given null).
  void SetDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice& device() { return *device_; }
  Mixer& mixer() { return mixer_; }
  // Scales everything, 0..2.
  void SetMasterVolume(float volume);
  float masterVolume() const { return master_; }
  // Silences the mix (master at 0) without forgetting the master volume; sounds still start
  // and are traced.
  void SetMuted(bool muted);
  bool muted() const { return muted_; }

  // --- clips ---
  // Keeps the clip for the world's lifetime under its name; a second clip of the same name
  // replaces the first for later plays (voices already playing the first go on).
  const AudioClip& AddClip(AudioClip clip);
  const AudioClip* FindClip(std::string_view name) const;

  // --- voices ---
  // Starts a clip kept by this system; an unknown name logs one warning and starts nothing.
  VoiceHandle Play(std::string_view clipName, const PlayOptions& options = {});
  VoiceHandle Play(const AudioClip& clip, const PlayOptions& options = {});
  void SetVolume(VoiceHandle voice, float volume);
  void SetPitch(VoiceHandle voice, float pitch);
  void Stop(VoiceHandle voice);
  bool IsPlaying(VoiceHandle voice) const { return mixer_.IsPlaying(voice); }
  // What the mixer plays the voice with: the volume after distance, the pan for the listener.
  std::optional<VoiceParams> MixedParams(VoiceHandle voice) const { return mixer_.Params(voice); }

  // The listener voices are placed for: the last AudioListener enabled, or none (then placed
  // sounds play in the middle at their own volume).
  AudioListener* listener() const { return listener_.get(); }

  SpatialSettings spatial;

  int order() const override { return 100; }  // after the other systems at the end of the frame
  void OnEndFrame() override;
  // Loops belong to the scene: they stop with it. One-shots (the click that reloaded it) play on.
  void OnSceneUnload() override;

 private:
  friend class AudioListener;

  // The world side of a voice: what it follows and the volume asked for before distance.
  struct Placement {
    uint32_t serial = 0;
    bool placed = false, following = false, loop = false;
    Ref<GameObject> follow;
    Vector3 position{0, 0, 0};
    float volume = 1;
  };

  void Place(const Placement& p, float* volume, float* pan) const;
  void ApplyMaster();
  void ListenerEnabled(AudioListener* l);
  void ListenerDisabled(AudioListener* l);

  World& world_;
  std::deque<AudioClip> clips_;  // stable addresses: voices point into it
  std::map<std::string, const AudioClip*, std::less<>> clipsByName_;
  Mixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  Placement placements_[Mixer::kVoiceCapacity];
  Ref<AudioListener> listener_;
  float master_ = 1;
  bool muted_ = false;
};

}  // namespace engine
