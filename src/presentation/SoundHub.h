#pragma once
// SoundHub: the game's one way to make a sound. Where the game writes the trace event of
// something the player should hear, one more line plays it:
//   SoundHub::Play(SoundId::BulletShot, muzzle->position());  // at a point of the world
//   SoundHub::Play(SoundId::Deflect, gameObject());           // following an object
//   SoundHub::Play(SoundId::WinSting);                        // nowhere: in the middle
// Each call does nothing when the scene has no hub (tests of other parts), and the audio
// system traces every sound started as {"kind":"sound","name":...}.
//
// The hub puts the sound bank into the world's audio system (synthesised once a process and
// copied into each world, so a scene reload or another world costs little), clicks for every
// button and toggle of the scene, and applies the player's setting: "SoundOn" in the
// preferences store (1, the default, or 0). `--mute` silences a run whatever the setting says,
// and leaves the setting as it was.
#include <cstdint>
#include <string_view>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "src/presentation/SoundBank.h"

class SoundHub : public engine::Component {
 public:
  static SoundHub* instance;
  static constexpr std::string_view kSoundOnKey = "SoundOn";

  static engine::VoiceHandle Play(SoundId id);
  static engine::VoiceHandle Play(SoundId id, const engine::Vector3& at);
  static engine::VoiceHandle Play(SoundId id, engine::GameObject& follow);
  // With options of its own: their volume and pitch scale the sound's mix, their place is kept.
  static engine::VoiceHandle Play(SoundId id, engine::PlayOptions options);
  static void Stop(engine::VoiceHandle voice);

  // The player's setting, stored; SetSoundOn stores it and applies it at once.
  static bool SoundOn();
  static void SetSoundOn(bool on);
  // Whether the world's sound is silenced: the setting is off, or the run was started muted.
  static bool Silenced();

  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::VoiceHandle StartSound(SoundId id, engine::PlayOptions options);
  void OnClick();
  void OnToggle(bool) { OnClick(); }

  const engine::AudioClip* clips_[kSoundCount] = {};
  // Its own generator for the pitch spread: a sound must never move the game's random draws.
  uint32_t spread_ = 0x9e3779b9u;
};
