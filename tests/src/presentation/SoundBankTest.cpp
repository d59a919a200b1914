// The synthesised sounds, checked by numbers instead of by ear: short, never clipping, silent
// at both ends (the hum loops without a seam instead), shaped in time as their event is, with
// their energy where the sound belongs and enough of it above 200 Hz for a phone's speaker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "src/presentation/SoundBank.h"

namespace {

constexpr int kRate = 48000;

// Power spectrum of the clip, zero-padded to a power of two (radix-2 FFT).
struct Spectrum {
  std::vector<double> power;
  double binHz;

  explicit Spectrum(const std::vector<float>& s) {
    size_t n = 1;
    while (n < s.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < s.size(); ++i) a[i] = s[i];
    for (size_t i = 1, j = 0; i < n; ++i) {
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
      const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
      for (size_t i = 0; i < n; i += len) {
        std::complex<double> w = 1;
        for (size_t k = 0; k < len / 2; ++k, w *= step) {
          const auto u = a[i + k], v = a[i + k + len / 2] * w;
          a[i + k] = u + v;
          a[i + k + len / 2] = u - v;
        }
      }
    }
    binHz = static_cast<double>(kRate) / static_cast<double>(n);
    for (size_t k = 1; k < n / 2; ++k) power.push_back(std::norm(a[k]));
  }
  double Hz(size_t bin) const { return static_cast<double>(bin + 1) * binHz; }
  double Centroid() const {
    double num = 0, den = 0;
    for (size_t k = 0; k < power.size(); ++k) {
      num += Hz(k) * power[k];
      den += power[k];
    }
    return num / den;
  }
  double ShareAbove(double hz) const {
    double above = 0, all = 0;
    for (size_t k = 0; k < power.size(); ++k) {
      all += power[k];
      if (Hz(k) >= hz) above += power[k];
    }
    return above / all;
  }
};

TEST(SoundBank, EverySoundIsShortCleanAndShapedForItsEvent) {
  struct Case {
    SoundId id;
    double maxSeconds;
    double peakAtFrom, peakAtTo;      // where the loudest sample falls, as a share of the length
    double centroidFrom, centroidTo;  // Hz
    double minShareAbove200Hz;
  };
  const Case cases[] = {
      {SoundId::SaberHum, 1.0, 0, 1, 200, 700, 0.3},          // a low buzz
      {SoundId::Swing, 0.5, 0.3, 0.7, 600, 2000, 0.4},        // swells and fades as the blade passes
      {SoundId::BulletShot, 0.3, 0, 0.1, 600, 2500, 0.8},     // a sharp attack
      {SoundId::Deflect, 0.8, 0, 0.05, 1000, 3000, 0.95},     // bright metal, struck
      {SoundId::PlayerHit, 0.4, 0, 0.05, 150, 800, 0.1},      // a low blow
      {SoundId::Slice, 0.5, 0, 0.1, 2500, 8000, 0.9},         // a hiss
      {SoundId::Explosion, 1.6, 0, 0.15, 200, 1200, 0.15},    // a low boom that rolls on
      {SoundId::RagdollThump, 0.35, 0, 0.1, 150, 600, 0.15},  // a dull knock
      {SoundId::WinSting, 1.8, 0.1, 0.4, 600, 1500, 0.99},    // rising notes
      {SoundId::FailSting, 1.8, 0.2, 1, 300, 1000, 0.99},     // falling notes
      {SoundId::Click, 0.06, 0, 0.1, 1500, 3500, 0.99},       // a light tick
      {SoundId::BossSwingSwell, 2.0, 0.8, 1, 200, 1200, 0.3},  // grows to the end
  };
  for (const Case& c : cases) {
    const engine::AudioClip clip = SynthesizeSound(c.id, kRate);
    SCOPED_TRACE(clip.name());
    EXPECT_EQ(clip.name(), MixOf(c.id).name);
    const std::vector<float>& s = clip.samples();
    ASSERT_GT(s.size(), 100u);
    EXPECT_LE(clip.length(), c.maxSeconds);

    float peak = 0, step = 0;
    size_t peakAt = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      ASSERT_TRUE(std::isfinite(s[i])) << i;
      if (std::fabs(s[i]) > peak) peak = std::fabs(s[i]), peakAt = i;
      if (i > 0) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    }
    // Loud enough to matter, with headroom for several at once.
    EXPECT_GE(peak, 0.5f);
    EXPECT_LE(peak, 0.9f);
    const double peakShare = static_cast<double>(peakAt) / static_cast<double>(s.size());
    EXPECT_GE(peakShare, c.peakAtFrom);
    EXPECT_LE(peakShare, c.peakAtTo);

    if (MixOf(c.id).loop) {
      // The jump from the last sample back to the first is no bigger than any other step.
      EXPECT_LE(std::fabs(s.front() - s.back()), step);
    } else {
      EXPECT_LT(std::fabs(s.front()), 1e-3f);
      EXPECT_LT(std::fabs(s.back()), 1e-3f);
    }

    const Spectrum spectrum(s);
    EXPECT_GE(spectrum.Centroid(), c.centroidFrom);
    EXPECT_LE(spectrum.Centroid(), c.centroidTo);
    EXPECT_GE(spectrum.ShareAbove(200), c.minShareAbove200Hz);
  }
}

TEST(SoundBank, TheSameSoundComesOutTheSameEveryRun) {
  const engine::AudioClip a = SynthesizeSound(SoundId::Explosion, kRate), b = SynthesizeSound(SoundId::Explosion, kRate);
  EXPECT_EQ(a.samples(), b.samples());
}

}  // namespace
