/*
 * Provides stateless scalar helpers built on one another: the clamped blends go through Clamp01,
 * and the angle functions go through Repeat to find the short way round.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine::mathf {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float c, float t, float d) { return std::fabs(t - c) <= d ? t : c + Sign(t - c) * d; }
bool Approximately(float a, float b) {
  // The Epsilon * 8 floor lets two zeros match, since the relative part is then 0 and the
  // comparison is strict.
  return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
// floor wraps negatives upward, so Repeat(-1, 3) is 2; the clamp catches rounding past either end.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float PingPong(float t, float length) {
  t = Repeat(t, length * 2);
  // With length 3, t = 4 folds back to 3 - |4 - 3| = 2.
  return length - std::fabs(t - length);
}
float DeltaAngle(float current, float target) {
  // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes -20.
  float d = Repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float GammaToLinearSpace(float v) {
  if (v <= 0.04045f) return v / 12.92f;
  return std::pow((v + 0.055f) / 1.055f, 2.4f);
}

}  // namespace engine::mathf
