#include "src/presentation/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Levels balance the sounds against each other: hits and stings sit forward, the interface
// and the bodies falling sit back. The hum's level is its loudest; SaberHum scales it down.
const SoundMix kMixes[kSoundCount] = {
    {"hum", 0.55f, 10, true, 0.0f},    {"swing", 0.6f, 2, false, 0.05f},  {"shot", 0.5f, 3, false, 0.06f},
    {"deflect", 0.8f, 6, false, 0.04f}, {"playerHit", 0.85f, 7, false, 0.03f}, {"slice", 0.75f, 5, false, 0.05f},
    {"explosion", 0.9f, 5, false, 0.04f}, {"thump", 0.7f, 1, false, 0.08f}, {"win", 0.75f, 9, false, 0.0f},
    {"fail", 0.45f, 9, false, 0.0f},    {"click", 0.5f, 8, false, 0.0f},   {"bossSwell", 0.75f, 8, false, 0.0f},
};

// --- building blocks ---

// White noise in -1..1; seeded, so every run makes the very same clips.
struct Noise {
  uint32_t state;
  float operator()() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// A state-variable filter (trapezoidal), stable while its cutoff moves every sample.
struct Svf {
  float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
  void Tune(double cutoff, double q, int rate) {
    const double g = std::tan(std::numbers::pi * std::clamp(cutoff, 10.0, 0.45 * rate) / rate);
    k = static_cast<float>(1 / q);
    a1 = static_cast<float>(1 / (1 + g * (g + k)));
    a2 = static_cast<float>(g) * a1;
    a3 = static_cast<float>(g) * a2;
  }
  // Low-pass and band-pass (unit gain at the centre) outputs of one sample.
  void Run(float in, float* low, float* band) {
    const float v3 = in - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    *low = v2;
    *band = k * v1;
  }
  float Low(float in) {
    float l, b;
    Run(in, &l, &b);
    return l;
  }
  float Band(float in) {
    float l, b;
    Run(in, &l, &b);
    return b;
  }
};

// One-pole low-pass; the high-pass is what it leaves out.
struct OnePole {
  float a = 0, z = 0;
  OnePole(double cutoff, int rate) : a(static_cast<float>(1 - std::exp(-kTwoPi * cutoff / rate))) {}
  float Low(float in) { return z += a * (in - z); }
  float High(float in) { return in - Low(in); }
};

// A sawtooth without the aliasing whine of a naive one (polynomial band-limited step).
struct Saw {
  double phase = 0;
  float operator()(double hz, int rate) {
    const double dt = hz / rate;
    double t = phase;
    float blep = 0;
    if (t < dt) {
      t /= dt;
      blep = static_cast<float>(t + t - t * t - 1);
    } else if (t > 1 - dt) {
      t = (t - 1) / dt;
      blep = static_cast<float>(t * t + t + t + 1);
    }
    const float out = static_cast<float>(2 * phase - 1) - blep;
    phase += dt;
    phase -= std::floor(phase);
    return out;
  }
};

// sin(2 pi turns) for turns in 0..1, from a table: a dozen oscillators over seconds of sound
// would otherwise spend most of the start-up in std::sin.
float SineOfTurns(double turns) {
  constexpr int kSize = 4096;
  static const std::array<float, kSize + 1> table = [] {
    std::array<float, kSize + 1> t{};
    for (int i = 0; i <= kSize; ++i) t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    return t;
  }();
  const double x = turns * kSize;
  const int i = std::min(static_cast<int>(x), kSize - 1);
  const float f = static_cast<float>(x - i);
  return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * f;
}

struct Sine {
  double phase = 0;
  float operator()(double hz, int rate) {
    const float out = SineOfTurns(phase);
    phase += hz / rate;
    phase -= std::floor(phase);
    return out;
  }
};

// Rises over attack seconds (a quarter sine, no click), then decays by e every tau seconds.
float Strike(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return static_cast<float>(std::sin(0.5 * std::numbers::pi * t / attack));
  return static_cast<float>(std::exp(-(t - attack) / tau));
}

// A frequency gliding from `from` to `to` with time constant tau.
double Glide(double t, double from, double to, double tau) { return to + (from - to) * std::exp(-t / tau); }

std::vector<float> Frames(double seconds, int rate) { return std::vector<float>(static_cast<size_t>(seconds * rate)); }

// Finishes a one-shot: no offset, a 1 ms fade in and a 10 ms fade out so both ends sit at
// silence, and the peak brought to `peak`.
void Finish(std::vector<float>& s, int rate, float peak) {
  OnePole dc(20, rate);
  for (float& x : s) x = dc.High(x);
  const size_t in = static_cast<size_t>(0.001 * rate), out = static_cast<size_t>(0.010 * rate);
  for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
  float max = 0;
  for (float x : s) max = std::max(max, std::fabs(x));
  if (max > 0)
    for (float& x : s) x *= peak / max;
}

// Renders seconds of sound a sample at a time, sample(index, seconds), then finishes it.
template <class Sample>
std::vector<float> OneShot(double seconds, int rate, float peak, Sample&& sample) {
  std::vector<float> s = Frames(seconds, rate);
  for (size_t i = 0; i < s.size(); ++i) s[i] = sample(i, static_cast<double>(i) / rate);
  Finish(s, rate, peak);
  return s;
}

// --- the sounds ---

// Two detuned buzzing saws a hertz apart beat once a second through a resonant low-pass,
// over a faint sub an octave down and a slow flutter. The fundamental is thinned so that the
// buzz, which a phone's speaker can play, carries the hum. Every part repeats a whole number
// of times a second, so one second loops without a seam; it is taken from the second second,
// once the filters have settled.
std::vector<float> Hum(int rate) {
  std::vector<float> s = Frames(2, rate);
  Saw a, b;
  Sine sub, flutter;
  Svf tone;
  tone.Tune(1900, 1.3, rate);
  OnePole body(220, rate);
  for (float& x : s) {
    const float buzz = 0.55f * a(90, rate) + 0.4f * b(91, rate);
    const float thinned = buzz - 0.65f * body.Low(buzz);
    const float wobble = 1 + 0.07f * flutter(3, rate);
    x = (tone.Low(thinned) + 0.12f * sub(45, rate)) * wobble;
  }
  s.erase(s.begin(), s.begin() + rate);
  float max = 0;
  for (float x : s) max = std::max(max, std::fabs(x));
  for (float& x : s) x *= 0.7f / max;
  return s;
}

// Air pushed by the blade: noise through a band that sweeps up and back down as the blade
// passes, under a faint hum that bends up with it.
std::vector<float> Swing(int rate) {
  const double length = 0.42;
  Noise n{0x51a7e};
  Svf band;
  Saw hum;
  OnePole soft(1200, rate);
  return OneShot(length, rate, 0.75f, [&](size_t i, double t) {
    const double u = t / length;
    const double pass = std::pow(std::sin(std::numbers::pi * u), 1.5);
    if (i % 16 == 0) band.Tune(320 + 1300 * pass, 2.2, rate);
    const float env = static_cast<float>(std::pow(std::sin(std::numbers::pi * u), 2));
    return env * (band.Band(n()) + 0.25f * soft.Low(hum(110 + 60 * pass, rate)));
  });
}

// A blaster's "pew": a buzzy tone diving from high to low over a bright crack.
std::vector<float> Shot(int rate) {
  Noise n{0x5407};
  Saw zap;
  Sine body;
  OnePole crack(2500, rate), soft(5000, rate);
  return OneShot(0.24, rate, 0.75f, [&](size_t, double t) {
    const double hz = Glide(t, 1700, 170, 0.035);
    const float tone = 0.6f * zap(hz, rate) + 0.5f * body(hz * 0.5, rate);
    return soft.Low(Strike(t, 0.002, 0.06) * tone + Strike(t, 0.0005, 0.006) * crack.High(n()));
  });
}

// Metal struck by a live blade: inharmonic ringing partials, each a slightly detuned pair
// that shimmers, over a short electric crackle.
std::vector<float> Deflect(int rate) {
  struct Partial {
    double ratio, level, tau;
  };
  const Partial partials[] = {{1, 1, 0.26}, {1.53, 0.6, 0.18}, {2.41, 0.45, 0.12}, {3.17, 0.3, 0.09}, {4.62, 0.2, 0.06}};
  const double base = 1180;
  Sine osc[10];
  Noise n{0xc1a9};
  Svf fizz;
  fizz.Tune(3200, 1.5, rate);
  Saw buzz;
  return OneShot(0.65, rate, 0.8f, [&](size_t, double t) {
    float ring = 0;
    for (int p = 0; p < 5; ++p) {
      const Partial& q = partials[p];
      const float pair = osc[2 * p](base * q.ratio, rate) + osc[2 * p + 1](base * q.ratio * 1.004, rate);
      ring += static_cast<float>(q.level) * 0.5f * pair * Strike(t, 0.0008, q.tau);
    }
    const float crackle = fizz.Band(n()) * Strike(t, 0.0005, 0.018);
    const float zap = 0.3f * buzz(220, rate) * Strike(t, 0.001, 0.03);
    return ring + 0.9f * crackle + zap;
  });
}

// A blow to the body: a falling thud under a short crunch, driven into a little saturation.
std::vector<float> PlayerHit(int rate) {
  Noise n{0x417};
  Sine thud;
  Svf crunch, smack;
  crunch.Tune(2600, 0.9, rate);
  smack.Tune(900, 1.8, rate);
  return OneShot(0.36, rate, 0.85f, [&](size_t, double t) {
    const float noise = n();
    const float low = thud(Glide(t, 170, 60, 0.05), rate) * Strike(t, 0.002, 0.09);
    const float grit = crunch.Low(noise) * Strike(t, 0.001, 0.04) + 1.5f * smack.Band(noise) * Strike(t, 0.001, 0.025);
    return std::tanh(2.2f * (0.55f * low + grit));
  });
}

// The blade through a body: a bright sizzle that crackles, under a tone that sinks.
std::vector<float> Slice(int rate) {
  Noise n{0x511ce}, crackle{0xc4ac};
  OnePole hiss(2000, rate), top(6500, rate);
  Saw cut;
  Svf tone;
  tone.Tune(1200, 2, rate);
  float gate = 1;
  return OneShot(0.45, rate, 0.75f, [&](size_t i, double t) {
    if (i % static_cast<size_t>(rate / 70) == 0) gate = 0.55f + 0.45f * std::fabs(crackle());
    const float sizzle = top.Low(hiss.High(n())) * gate;
    const float sink = tone.Band(cut(Glide(t, 950, 280, 0.1), rate));
    return Strike(t, 0.008, 0.12) * (sizzle + 0.8f * sink);
  });
}

// A boom that darkens as it rolls away: noise through a closing low-pass over a diving sub,
// with a few late crackles.
std::vector<float> Explosion(int rate) {
  Noise n{0xb00b5}, sparks{0x5ba4c};
  Svf roll;
  Sine boom;
  return OneShot(1.5, rate, 0.85f, [&](size_t i, double t) {
    if (i % 16 == 0) roll.Tune(150 + 4000 * std::exp(-t / 0.15), 0.8, rate);
    const float crack = sparks() > 0.9993f ? 12 * Strike(t - 0.05, 0.001, 0.4) : 0.0f;
    const float rumble = roll.Low(n() + crack) * Strike(t, 0.004, 0.35);
    const float sub = boom(Glide(t, 75, 32, 0.25), rate) * Strike(t, 0.006, 0.3);
    return std::tanh(1.6f * (1.3f * rumble + 0.55f * sub));
  });
}

// A body on the ground: a short low knock, the thud of the torso and the slap of the landing.
std::vector<float> Thump(int rate) {
  Noise n{0x7b0d};
  Sine knock;
  Svf torso, slap;
  torso.Tune(380, 1.6, rate);
  slap.Tune(1400, 0.8, rate);
  return OneShot(0.3, rate, 0.8f, [&](size_t, double t) {
    const float noise = n();
    return 0.4f * knock(Glide(t, 170, 65, 0.04), rate) * Strike(t, 0.002, 0.07) +
           3.0f * torso.Band(noise) * Strike(t, 0.002, 0.035) + 0.8f * slap.Low(noise) * Strike(t, 0.001, 0.012);
  });
}

// A bell tone: the note, its octave and twelfth, the upper ones dying first.
float Bell(Sine* o, double hz, double t, double tau, int rate) {
  return Strike(t, 0.005, tau) * o[0](hz, rate) + 0.45f * Strike(t, 0.004, tau * 0.5) * o[1](2 * hz, rate) +
         0.2f * Strike(t, 0.003, tau * 0.3) * o[2](3 * hz, rate);
}

// Rising bells, C major up to the octave, the last one held.
std::vector<float> WinSting(int rate) {
  const double notes[] = {523.25, 659.26, 783.99, 1046.5};
  Sine osc[4][3];
  return OneShot(1.6, rate, 0.75f, [&](size_t, double t) {
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
      const double at = t - 0.11 * k;
      if (at >= 0) sum += Bell(osc[k], notes[k], at, k == 3 ? 0.55 : 0.25, rate);
    }
    return sum;
  });
}

// A horn falling by semitones, the last note sagging with a slow vibrato.
std::vector<float> FailSting(int rate) {
  const double notes[] = {392.0, 369.99, 349.23, 329.63};
  const double starts[] = {0, 0.28, 0.56, 0.84}, lengths[] = {0.26, 0.26, 0.26, 0.66};
  Saw horn[4];
  Svf mouth[4];
  Sine vibrato;
  return OneShot(1.7, rate, 0.75f, [&](size_t i, double t) {
    const float wobble = vibrato(5, rate);
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
      const double at = t - starts[k];
      if (at < 0 || at > lengths[k] + 0.08) continue;
      // Swells in, holds, and closes over 80 ms; the brightness follows the breath.
      const double breath = std::min({at / 0.04, 1.0, (lengths[k] + 0.08 - at) / 0.08});
      double hz = notes[k];
      if (k == 3) hz *= (1 - 0.03 * std::min(1.0, at / lengths[3])) * (1 + 0.012 * wobble * std::min(1.0, at / 0.2));
      if (i % 16 == 0) mouth[k].Tune(500 + 1400 * breath, 1.1, rate);
      sum += static_cast<float>(breath) * mouth[k].Low(horn[k](hz, rate));
    }
    return sum;
  });
}

// A light tick: a short high blip over a click of noise.
std::vector<float> Click(int rate) {
  Noise n{0xc11c};
  Sine a, b;
  OnePole tick(3000, rate);
  return OneShot(0.05, rate, 0.6f, [&](size_t, double t) {
    return Strike(t, 0.0005, 0.007) * (a(1800, rate) + 0.3f * b(3600, rate)) + 0.4f * Strike(t, 0.0002, 0.0015) * tick.High(n());
  });
}

// The boss winding up in slow motion: a band of air rising in pitch over a growling tone,
// swelling until it is cut off by the parry (or its own quick fade).
std::vector<float> BossSwell(int rate) {
  const double length = 1.8;
  Noise n{0xb055};
  Svf air, growlTone;
  growlTone.Tune(700, 1.2, rate);
  Saw growl;
  Sine tremolo;
  return OneShot(length, rate, 0.75f, [&](size_t i, double t) {
    const double u = t / length;
    if (i % 16 == 0) air.Tune(200 * std::pow(12.5, u), 3, rate);
    const double rise = u < 0.92 ? std::pow(u / 0.92, 2) : (1 - u) / 0.08;
    const float shake = 1 + 0.25f * static_cast<float>(u) * tremolo(8 + 10 * u, rate);
    const float tone = growlTone.Low(growl(55 * std::pow(2.0, u), rate));
    return static_cast<float>(rise) * shake * (air.Band(n()) + 0.4f * tone);
  });
}

}  // namespace

const SoundMix& MixOf(SoundId id) { return kMixes[static_cast<int>(id)]; }

engine::AudioClip SynthesizeSound(SoundId id, int rate) {
  std::vector<float> s;
  switch (id) {
    case SoundId::SaberHum: s = Hum(rate); break;
    case SoundId::Swing: s = Swing(rate); break;
    case SoundId::BulletShot: s = Shot(rate); break;
    case SoundId::Deflect: s = Deflect(rate); break;
    case SoundId::PlayerHit: s = PlayerHit(rate); break;
    case SoundId::Slice: s = Slice(rate); break;
    case SoundId::Explosion: s = Explosion(rate); break;
    case SoundId::RagdollThump: s = Thump(rate); break;
    case SoundId::WinSting: s = WinSting(rate); break;
    case SoundId::FailSting: s = FailSting(rate); break;
    case SoundId::Click: s = Click(rate); break;
    case SoundId::BossSwingSwell: s = BossSwell(rate); break;
  }
  return engine::AudioClip(MixOf(id).name, rate, std::move(s));
}
