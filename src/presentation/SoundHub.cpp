#include "src/presentation/SoundHub.h"

#include <array>
#include <optional>

#include "engine/core/World.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

using namespace engine;

SoundHub* SoundHub::instance = nullptr;

namespace {
// Every clip is made at this rate; the mixer resamples for a device that runs at another.
constexpr int kSoundRate = 48000;

// The bank is the same in every world: synthesised once a process (it weighed most in building
// a short level's scene), each world's audio system given a copy of the samples.
const AudioClip& SynthesizedOnce(SoundId id) {
  static std::array<std::optional<AudioClip>, kSoundCount> bank;
  std::optional<AudioClip>& clip = bank[static_cast<size_t>(id)];
  if (!clip) clip = SynthesizeSound(id, kSoundRate);
  return *clip;
}

void ApplySetting() {
  if (World* w = World::Current()) w->System<AudioSystem>().SetMuted(SoundHub::Silenced());
}
}  // namespace

void SoundHub::OnCreate() {
  if (!instance) instance = this;
  AudioSystem& audio = world().System<AudioSystem>();
  for (int i = 0; i < kSoundCount; ++i) {
    const SoundId id = static_cast<SoundId>(i);
    const AudioClip* clip = audio.FindClip(MixOf(id).name);
    clips_[i] = clip ? clip : &audio.AddClip(SynthesizedOnce(id));
  }
  ApplySetting();
}

void SoundHub::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Every widget of the scene exists by now; buttons made later (none today) stay quiet.
void SoundHub::Start() {
  for (Button* b : world().FindObjectsOfType<Button>(true)) b->onClick.Add(this, &SoundHub::OnClick);
  for (Toggle* t : world().FindObjectsOfType<Toggle>(true)) t->onValueChanged.Add(this, &SoundHub::OnToggle);
}

void SoundHub::OnClick() { StartSound(SoundId::Click, {}); }

VoiceHandle SoundHub::StartSound(SoundId id, PlayOptions options) {
  const SoundMix& mix = MixOf(id);
  spread_ ^= spread_ << 13;
  spread_ ^= spread_ >> 17;
  spread_ ^= spread_ << 5;
  const float unit = static_cast<float>(spread_) / 2147483648.0f - 1.0f;  // -1..1
  options.volume *= mix.volume;
  options.pitch *= 1 + mix.pitchSpread * unit;
  options.loop = mix.loop;
  options.priority = mix.priority;
  return world().System<AudioSystem>().Play(*clips_[static_cast<int>(id)], options);
}

VoiceHandle SoundHub::Play(SoundId id, PlayOptions options) {
  return instance ? instance->StartSound(id, options) : VoiceHandle{};
}

VoiceHandle SoundHub::Play(SoundId id) { return Play(id, PlayOptions{}); }

VoiceHandle SoundHub::Play(SoundId id, const Vector3& at) {
  PlayOptions o;
  o.position = at;
  return Play(id, o);
}

VoiceHandle SoundHub::Play(SoundId id, GameObject& follow) {
  PlayOptions o;
  o.follow = &follow;
  return Play(id, o);
}

void SoundHub::Stop(VoiceHandle voice) {
  if (instance) instance->world().System<AudioSystem>().Stop(voice);
}

bool SoundHub::SoundOn() { return PlayerPrefs::GetInt(kSoundOnKey, 1) != 0; }

void SoundHub::SetSoundOn(bool on) {
  PlayerPrefs::SetInt(kSoundOnKey, on ? 1 : 0);
  ApplySetting();
}

bool SoundHub::Silenced() {
  World* w = World::Current();
  const AppSettings* settings = w ? w->GetService<AppSettings>() : nullptr;
  return !SoundOn() || (settings && settings->mute);
}
