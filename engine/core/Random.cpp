/*
 * Shapes the raw 64-bit output of an Rng into ranges and points. The vector methods draw through
 * the float Range, one draw per call, so changing the number or order of those calls changes later
 * results for a seed. Random forwards to the current world's Rng, or to a shared fallback with
 * seed 1.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

float Rng::Range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
  uint64_t r = gen_() % ((1u << 24) + 1);
  float t = static_cast<float>(r) / static_cast<float>(1u << 24);
  return lo + (hi - lo) * t;
}

int Rng::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened to 64 bits because hi - lo can overflow int. For 3 and 7 the span is 4 and the result
  // 3 to 6.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(gen_() % span));
}

Vector3 Rng::onUnitSphere() {
  // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
  float z = Range(-1.0f, 1.0f);
  float a = Range(0.0f, 6.2831853f);
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Rng::insideUnitSphere() {
  // Volume grows with the cube of the radius: a draw of 0.125 gives radius 0.5, which encloses an
  // eighth of the ball.
  float r = std::cbrt(Range(0.0f, 1.0f));
  return onUnitSphere() * r;
}

Vector2 Rng::insideUnitCircle() {
  float r = std::sqrt(Range(0.0f, 1.0f));
  float a = Range(0.0f, 6.2831853f);
  return {r * std::cos(a), r * std::sin(a)};
}

static Rng& CurrentRng() {
  static Rng fallback;
  World* w = World::Current();
  return w ? w->random() : fallback;
}

float Random::Range(float lo, float hi) { return CurrentRng().Range(lo, hi); }
int Random::Range(int lo, int hi) { return CurrentRng().Range(lo, hi); }
float Random::value() { return CurrentRng().value(); }
Vector3 Random::onUnitSphere() { return CurrentRng().onUnitSphere(); }
Vector3 Random::insideUnitSphere() { return CurrentRng().insideUnitSphere(); }
Vector2 Random::insideUnitCircle() { return CurrentRng().insideUnitCircle(); }

}  // namespace engine
