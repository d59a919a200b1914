#pragma once
// The game's sounds, synthesised in code (there are no sound files). Every clip is mono, short,
// starts and ends at silence (the hum is a seamless loop instead) and peaks below full scale,
// so that several at once stay clear of the mixer's soft limit.
#include <string_view>

#include "engine/audio/AudioClip.h"

enum class SoundId {
  SaberHum,        // the lit blade, looped; SaberHum drives its pitch and volume
  Swing,           // whoosh of a fast blade
  BulletShot,      // a rifle fires
  Deflect,         // a bullet glances off the saber
  PlayerHit,       // a bullet reaches the player
  Slice,           // the saber cuts a body or a box apart
  Explosion,
  RagdollThump,    // a body falls
  WinSting,
  FailSting,
  Click,           // any button or toggle
  BossSwingSwell,  // rises under the boss's slowed swing, until the parry
};
inline constexpr int kSoundCount = 12;

// How a sound is played: the name it is kept and traced under, its level in the mix, the
// priority its voice keeps when voices run short, whether it loops, and the random spread of
// its pitch (0.06: up to 6 % either way) that keeps repeated shots from sounding stamped.
struct SoundMix {
  const char* name;
  float volume;
  int priority;
  bool loop;
  float pitchSpread;
};

const SoundMix& MixOf(SoundId id);
// The clip of one sound at sampleRate frames per second, named MixOf(id).name.
engine::AudioClip SynthesizeSound(SoundId id, int sampleRate);
