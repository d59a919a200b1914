/*
 * Voices live in two tables. The game's calls edit requests_ under the mutex; Render copies those
 * into playing_, mixes from that copy block by block without the lock, then writes back the
 * serials of playings that ended, which frees their slots for Start. Since slots are reused, a
 * lookup by handle also compares serials. A stopped voice holds its slot until its ending is
 * reported or a new sound steals it, though its handle is dead at once.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// A NaN would pass through std::clamp and spoil the whole bus, so non-finite values fall back to
// silence, normal pitch or centre.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 4.0f) : 0.0f; }
float ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.125f, 8.0f) : 1.0f; }
float ClampPan(float p) { return std::isfinite(p) ? std::clamp(p, -1.0f, 1.0f) : 0.0f; }

// The far channel follows a cosine down to silence, the near one stays at full gain, so a
// sound in the middle plays at the clip's own level on both sides.
void PanGains(float volume, float pan, float* left, float* right) {
  // At pan 0.5 the angle is about 1.178: the left gain is 1.414 * 0.383 = 0.54, and the right,
  // 1.31, clamps to 1.
  const float angle = (pan + 1) * 0.785398163f;  // 0..pi/2
  *left = volume * std::clamp(1.41421356f * std::cos(angle), 0.0f, 1.0f);  // cos(pi/2) is not quite 0 in float
  *right = volume * std::clamp(1.41421356f * std::sin(angle), 0.0f, 1.0f);
}

// Transparent below the knee, then bends smoothly towards 1 so that many loud voices at once
// round off instead of wrapping or cracking.
float SoftClip(float x) {
  constexpr float knee = 0.8f;
  const float a = std::fabs(x);
  if (a <= knee) return x;
  // An input of 1.2 is over by 2 and comes out as 0.8 + 0.2 * 2 / 3 = 0.93. The slope is 1 at the
  // knee, so the curve joins without a corner.
  const float over = (a - knee) / (1 - knee);
  return std::copysign(knee + (1 - knee) * over / (1 + over), x);
}

}  // namespace

Mixer::Mixer(MixerSettings settings)
    : maxVoices_(std::clamp(settings.maxVoices, 1, kVoiceCapacity)), outputRate_(std::max(1, settings.outputRate)) {}

// The caller must hold mutex_. A voice being stopped is not found, so changes made during its fade
// are ignored.
Mixer::Request* Mixer::Find(VoiceHandle v) {
  if (!v || v.slot < 0 || v.slot >= maxVoices_) return nullptr;
  Request& r = requests_[v.slot];
  return r.serial == v.serial && Live(r) && !r.stop ? &r : nullptr;
}

const Mixer::Request* Mixer::Find(VoiceHandle v) const { return const_cast<Mixer*>(this)->Find(v); }

VoiceHandle Mixer::Start(const AudioClip& clip, const VoiceParams& params) {
  if (clip.frames() == 0 || clip.sampleRate() <= 0) return {};
  std::lock_guard lock(mutex_);
  int slot = -1;
  for (int i = 0; i < maxVoices_ && slot < 0; ++i)
    if (!Live(requests_[i])) slot = i;
  if (slot < 0) {
    // The victim: stopping first, then lowest priority, quietest, oldest.
    auto weaker = [](const Request& a, const Request& b) {
      if (a.stop != b.stop) return a.stop;
      if (a.params.priority != b.params.priority) return a.params.priority < b.params.priority;
      if (a.params.volume != b.params.volume) return a.params.volume < b.params.volume;
      return a.order < b.order;
    };
    slot = 0;
    for (int i = 1; i < maxVoices_; ++i)
      if (weaker(requests_[i], requests_[slot])) slot = i;
    const Request& victim = requests_[slot];
    // Equal priority gives way; only a strictly higher one refuses, and a voice already stopping
    // is taken whatever its priority.
    if (!victim.stop && victim.params.priority > params.priority) return {};
  }
  Request& r = requests_[slot];
  // 0 means never used, so the counter skips it when it wraps.
  if (++nextSerial_ == 0) ++nextSerial_;
  r.clip = &clip;
  r.params = params;
  r.params.volume = ClampVolume(params.volume);
  r.params.pitch = ClampPitch(params.pitch);
  r.params.pan = ClampPan(params.pan);
  // ended still holds an older serial or 0, so the new one makes the request live.
  r.serial = nextSerial_;
  r.order = nextOrder_++;
  r.stop = false;
  return {slot, r.serial};
}

void Mixer::SetVolume(VoiceHandle v, float volume) {
  std::lock_guard lock(mutex_);
  if (Request* r = Find(v)) r->params.volume = ClampVolume(volume);
}

void Mixer::SetPitch(VoiceHandle v, float pitch) {
  std::lock_guard lock(mutex_);
  if (Request* r = Find(v)) r->params.pitch = ClampPitch(pitch);
}

void Mixer::SetPan(VoiceHandle v, float pan) {
  std::lock_guard lock(mutex_);
  if (Request* r = Find(v)) r->params.pan = ClampPan(pan);
}

void Mixer::Stop(VoiceHandle v) {
  std::lock_guard lock(mutex_);
  if (Request* r = Find(v)) r->stop = true;
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (int i = 0; i < maxVoices_; ++i)
    if (Live(requests_[i])) requests_[i].stop = true;
}

bool Mixer::IsPlaying(VoiceHandle v) const {
  std::lock_guard lock(mutex_);
  return Find(v) != nullptr;
}

std::optional<VoiceParams> Mixer::Params(VoiceHandle v) const {
  std::lock_guard lock(mutex_);
  const Request* r = Find(v);
  return r ? std::optional<VoiceParams>(r->params) : std::nullopt;
}

int Mixer::playingVoices() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (int i = 0; i < maxVoices_; ++i) n += Live(requests_[i]) && !requests_[i].stop;
  return n;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 2.0f) : 0.0f;
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void Mixer::SetOutputRate(int framesPerSecond) {
  assert(framesPerSecond > 0);
  outputRate_ = std::max(1, framesPerSecond);
}

// ------------------------------------------------------------------ output thread

void Mixer::ReadRequests() {
  // Render calls this with mutex_ held. A changed serial means the slot went to a new playing,
  // which replaces the old one at once.
  for (int i = 0; i < maxVoices_; ++i) {
    const Request& r = requests_[i];
    Playing& p = playing_[i];
    if (r.serial != p.serial) {
      p.serial = r.serial;
      p.clip = r.clip;
      p.position = 0;
      p.stopping = false;
      // Stopped before it was ever heard: it ends without a sound.
      p.ended = !Live(r) || r.stop;
      p.reported = !Live(r);
      unreported_ = unreported_ || !p.reported;
      // Clips begin at silence: the first block starts at full gain rather than ramping up,
      // which would soften the attack of every hit.
      PanGains(r.params.volume, r.params.pan, &p.gainL, &p.gainR);
    }
    // Slots not yet used start out ended, which also keeps their null clip from being read below.
    if (p.ended) continue;
    p.loop = r.params.loop;
    p.stopping = p.stopping || r.stop;
    PanGains(r.params.volume, r.params.pan, &p.targetL, &p.targetR);
    // A 44100 Hz clip at pitch 2 into a 48000 Hz output advances 2 * 44100 / 48000 = 1.8375 clip
    // frames per output frame.
    p.step = static_cast<double>(r.params.pitch) * p.clip->sampleRate() / outputRate_;
  }
  masterTarget_ = master_;
  // The first mix starts at the master set before it (a muted run is silent from its first frame).
  if (!primed_) masterNow_ = master_;
  primed_ = true;
}

void Mixer::ReportEnded() {
  for (int i = 0; i < maxVoices_; ++i) {
    Playing& p = playing_[i];
    if (!p.ended || p.reported) continue;
    if (requests_[i].serial == p.serial) requests_[i].ended = p.serial;
    p.reported = true;
  }
  unreported_ = false;
}

void Mixer::MixBlock(float* out, int frames) {
  float bus[kBlockFrames * 2] = {};
  // frames must be 1 to kBlockFrames: it divides here and bounds the writes into bus. Render's
  // loop keeps to that.
  const float inv = 1.0f / static_cast<float>(frames);
  for (int i = 0; i < maxVoices_; ++i) {
    Playing& p = playing_[i];
    if (p.ended) continue;
    const float* data = p.clip->samples().data();
    const int length = p.clip->frames();
    const float toL = p.stopping ? 0 : p.targetL, toR = p.stopping ? 0 : p.targetR;
    const float dL = (toL - p.gainL) * inv, dR = (toR - p.gainR) * inv;
    float gL = p.gainL, gR = p.gainR;
    double pos = p.position;
    bool ended = p.stopping;
    for (int f = 0; f < frames; ++f) {
      gL += dL;
      gR += dR;
      const int at = static_cast<int>(pos);
      const float frac = static_cast<float>(pos - at);
      const float a = data[at];
      // At position 10.25 the output is 3/4 of data[10] and 1/4 of data[11]. After the last frame
      // a loop blends into its first, a one-shot into silence.
      const float b = at + 1 < length ? data[at + 1] : (p.loop ? data[0] : 0.0f);
      const float s = a + (b - a) * frac;
      bus[2 * f] += s * gL;
      bus[2 * f + 1] += s * gR;
      pos += p.step;
      if (pos >= length) {
        if (!p.loop) {
          ended = true;
          break;
        }
        // fmod rather than one subtraction, because a step may exceed a short clip: length 3 and
        // position 10 wrap to 1.
        pos = std::fmod(pos, static_cast<double>(length));
      }
    }
    p.gainL = toL;
    p.gainR = toR;
    p.position = pos;
    if (ended) {
      p.ended = true;
      p.reported = false;
      unreported_ = true;
    }
  }
  const float m0 = masterNow_, dm = (masterTarget_ - masterNow_) * inv;
  for (int f = 0; f < frames; ++f) {
    // f + 1 makes the last frame land on the target. The master is applied before SoftClip, so
    // even a master of 2 stays within range.
    const float m = m0 + dm * static_cast<float>(f + 1);
    out[2 * f] = SoftClip(bus[2 * f] * m);
    out[2 * f + 1] = SoftClip(bus[2 * f + 1] * m);
  }
  masterNow_ = masterTarget_;
}

void Mixer::Render(float* out, int frames) {
  if (mutex_.try_lock()) {
    ReadRequests();
    mutex_.unlock();
  }
  // 600 frames are mixed as 256, 256 and 88. Requests are read once per call, so a change ramps in
  // the first block and later ones hold it.
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlockFrames, frames - done);
    MixBlock(out + 2 * done, n);
    done += n;
  }
  // If the lock is taken, unreported_ stays set and a later Render tries again; until then a voice
  // that ran out still reads as playing.
  if (unreported_ && mutex_.try_lock()) {
    ReportEnded();
    mutex_.unlock();
  }
}

}  // namespace engine
