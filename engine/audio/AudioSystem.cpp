/*
 * Joins world objects to mixer voices. Play works out volume and pan for the listener, starts the
 * voice and files a Placement under its slot. OnEndFrame then drops placements whose voice has
 * ended, recomputes the levels of placed ones and only after that lets the device render. Later
 * sounds reuse slots, so a placement belongs to a handle only while their serials match.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"

namespace engine {

AudioSystem::AudioSystem(World& world, MixerSettings mixer)
    : world_(world), mixer_(mixer), device_(std::make_unique<NullAudioDevice>(mixer.outputRate)) {
  mixer_.SetOutputRate(device_->sampleRate());
}

// The device goes first: its thread may be inside the mixer, which reads the clips.
AudioSystem::~AudioSystem() { device_.reset(); }

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
  // The old device must be gone before the rate changes, because SetOutputRate takes no lock
  // against a running Render. Start comes last, when the mixer already has the new rate.
  device_.reset();
  if (!device) device = std::make_unique<NullAudioDevice>(mixer_.outputRate());
  mixer_.SetOutputRate(device->sampleRate());
  device_ = std::move(device);
  device_->Start();
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 2.0f) : 0.0f;
  ApplyMaster();
}

void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  ApplyMaster();
}

// master_ keeps the requested volume during a mute, so unmuting brings back the latest one, even
// if it was set while muted.
void AudioSystem::ApplyMaster() { mixer_.SetMasterVolume(muted_ ? 0.0f : master_); }

const AudioClip& AudioSystem::AddClip(AudioClip clip) {
  const AudioClip& kept = clips_.emplace_back(std::move(clip));
  clipsByName_[kept.name()] = &kept;
  return kept;
}

const AudioClip* AudioSystem::FindClip(std::string_view name) const {
  auto it = clipsByName_.find(name);
  return it == clipsByName_.end() ? nullptr : it->second;
}

VoiceHandle AudioSystem::Play(std::string_view clipName, const PlayOptions& options) {
  if (const AudioClip* clip = FindClip(clipName)) return Play(*clip, options);
  Debug::LogWarningOnce(std::string("audio.clip.").append(clipName), "audio",
                        std::string("no sound named \"").append(clipName).append("\"; nothing played"));
  return {};
}

VoiceHandle AudioSystem::Play(const AudioClip& clip, const PlayOptions& options) {
  Placement p;
  p.placed = options.follow || options.position;
  p.following = options.follow != nullptr;
  p.follow = options.follow;
  p.position = options.follow ? options.follow->transform().position() : options.position.value_or(Vector3{0, 0, 0});
  p.volume = options.volume;
  p.loop = options.loop;
  VoiceParams params;
  params.volume = options.volume;
  params.pitch = options.pitch;
  params.loop = options.loop;
  params.priority = options.priority;
  // Done before Start because a new voice begins at these gains without a ramp: corrected
  // afterwards, a distant sound could open too loud.
  if (p.placed) Place(p, &params.volume, &params.pan);
  const VoiceHandle voice = mixer_.Start(clip, params);
  if (world_.trace().enabled()) {
    Json fields{{"name", clip.name()}};
    if (!voice) fields["dropped"] = true;
    world_.trace().Emit("sound", fields);
  }
  if (voice) {
    p.serial = voice.serial;
    placements_[voice.slot] = std::move(p);
  }
  return voice;
}

void AudioSystem::SetVolume(VoiceHandle voice, float volume) {
  Placement* p = voice && placements_[voice.slot].serial == voice.serial ? &placements_[voice.slot] : nullptr;
  if (!p || !p->placed) {
    mixer_.SetVolume(voice, volume);
    return;
  }
  // Stores the volume before distance, since OnEndFrame recomputes the mix from it; a change made
  // only in the mixer would be undone at the end of the frame.
  p->volume = volume;
  float mixed = volume, pan = 0;
  Place(*p, &mixed, &pan);
  mixer_.SetVolume(voice, mixed);
}

void AudioSystem::SetPitch(VoiceHandle voice, float pitch) { mixer_.SetPitch(voice, pitch); }

void AudioSystem::Stop(VoiceHandle voice) {
  mixer_.Stop(voice);
  if (voice && placements_[voice.slot].serial == voice.serial) placements_[voice.slot] = Placement{};
}

void AudioSystem::Place(const Placement& p, float* volume, float* pan) const {
  AudioListener* l = listener_.get();
  if (!l || !l->isActiveAndEnabled()) {
    *volume = p.volume;
    *pan = 0;
    return;
  }
  const Vector3 toSound = p.position - l->transform().position();
  const float distance = Magnitude(toSound);
  const float full = std::max(0.01f, spatial.fullVolumeDistance);
  // With the defaults, 52 units away gives 12 / (12 + 0.3 * 40) = 0.5. The 0.01 floor keeps the
  // divisor positive, and a negative rolloff counts as 0: no fading.
  const float gain = distance <= full ? 1.0f : full / (full + std::max(0.0f, spatial.rolloff) * (distance - full));
  // Only the sideways share pans: local (3, 0, 4) is 0.6 of the distance to the right, so the
  // default spread gives 0.42.
  const Vector3 local = l->transform().InverseTransformDirection(toSound);
  *pan = distance > 1e-4f ? std::clamp(local.x / distance, -1.0f, 1.0f) * std::clamp(spatial.panSpread, 0.0f, 1.0f)
                          : 0.0f;
  *volume = p.volume * gain;
}

void AudioSystem::OnEndFrame() {
  for (int slot = 0; slot < mixer_.maxVoices(); ++slot) {
    Placement& p = placements_[slot];
    if (!p.serial) continue;
    const VoiceHandle voice{slot, p.serial};
    if (!mixer_.IsPlaying(voice)) {
      p = Placement{};
      continue;
    }
    if (!p.placed) continue;
    if (p.following) {
      if (GameObject* go = p.follow.get()) {
        p.position = go->transform().position();
      } else if (p.loop) {
        // Its object is gone, and a loop would otherwise sound on with no end.
        Stop(voice);
        continue;
      } else {
        p.following = false;
      }
    }
    float volume = p.volume, pan = 0;
    Place(p, &volume, &pan);
    mixer_.SetVolume(voice, volume);
    mixer_.SetPan(voice, pan);
  }
  device_->Advance(mixer_, world_.clock().unscaledDeltaTime);
}

void AudioSystem::OnSceneUnload() {
  // Unplaced sounds have a placement record too, so interface loops stop here as well.
  for (int slot = 0; slot < mixer_.maxVoices(); ++slot)
    if (placements_[slot].serial && placements_[slot].loop) Stop({slot, placements_[slot].serial});
}

void AudioSystem::ListenerEnabled(AudioListener* l) { listener_ = l; }

void AudioSystem::ListenerDisabled(AudioListener* l) {
  if (listener_.get() != l) return;
  listener_ = nullptr;
  // The first other active one found takes over; l is excluded by pointer, whatever it reports
  // while being disabled.
  for (AudioListener* other : world_.FindObjectsOfType<AudioListener>())
    if (other != l && other->isActiveAndEnabled()) {
      listener_ = other;
      return;
    }
}

}  // namespace engine
