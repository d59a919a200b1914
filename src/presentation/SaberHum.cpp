/*
 * Drives one looping voice from the measured speed of a point on the blade. LateTick keeps the
 * voice running, updates the smoothed speed, turns it into pitch and volume, and then decides
 * whether a swing sound is due.
 */
#include "src/presentation/SaberHum.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "src/presentation/SoundHub.h"

using namespace engine;

void SaberHum::Start() { StartHum(); }

void SaberHum::OnEnable() {
  // The first enable comes before Start, which begins the hum itself; without this test two hums
  // would be started.
  if (started()) StartHum();
}

void SaberHum::OnDisable() {
  SoundHub::Stop(voice_);
  voice_ = {};
  // Makes the next measurement start afresh, so movement while disabled doesn't count as speed.
  measured_ = false;
  speed_ = 0;
}

void SaberHum::StartHum() {
  pitch_ = settings.idlePitch;
  volume_ = settings.idleVolume;
  PlayOptions o;
  o.follow = &gameObject();
  o.volume = volume_;
  o.pitch = pitch_;
  voice_ = SoundHub::Play(SoundId::SaberHum, o);
}

void SaberHum::LateTick() {
  AudioSystem* audio = world().FindSystem<AudioSystem>();
  if (!audio) return;
  // A hum that lost its voice (the hub came late, every voice was taken) starts again.
  if (!audio->IsPlaying(voice_)) StartHum();
  // Measured where the holder stands: carrying the blade along a walk is not swinging it.
  Vector3 at = transform().TransformPoint(tipOffset);
  if (const Transform* holder = transform().parent()) at = holder->InverseTransformPoint(at);
  const float dt = Time::unscaledDeltaTime();
  if (measured_ && dt > 0) {
    float raw = Distance(at, last_) / dt;
    // Using the current speed makes the smoothing step zero, so a jump neither raises nor lowers
    // the hum.
    if (raw > settings.teleportSpeed) raw = speed_;
    // Makes smoothing independent of frame rate: at 0.05 s, a 0.0167 s frame covers about 28 % of
    // the gap. Zero smoothing takes the raw speed directly.
    const float k = settings.smoothing > 0 ? 1 - std::exp(-dt / settings.smoothing) : 1.0f;
    speed_ += (raw - speed_) * k;
  }
  last_ = at;
  measured_ = true;
  // With the default settings, a speed of 5 gives u = 0.5, hence pitch 1.25 and volume 0.675.
  const float u = settings.fullSpeed > 0 ? mathf::Clamp01(speed_ / settings.fullSpeed) : 0.0f;
  pitch_ = mathf::Lerp(settings.idlePitch, settings.fullPitch, u);
  volume_ = mathf::Lerp(settings.idleVolume, settings.fullVolume, u);
  audio->SetPitch(voice_, pitch_);
  audio->SetVolume(voice_, volume_ * MixOf(SoundId::SaberHum).volume);

  if (settings.swingSpeed <= 0) return;
  // Two thresholds stop a speed hovering near the limit from retriggering: at the default 6, the
  // sound rearms only below 3.
  if (armed_ && speed_ >= settings.swingSpeed) {
    armed_ = false;
    PlayOptions o;
    o.follow = &gameObject();
    o.volume = std::clamp(speed_ / settings.fullSpeed, 0.6f, 1.2f);
    SoundHub::Play(SoundId::Swing, o);
  } else if (!armed_ && speed_ < 0.5f * settings.swingSpeed) {
    armed_ = true;
  }
}
