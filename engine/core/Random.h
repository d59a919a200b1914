#pragma once
// One seedable generator per world.
#include <cstdint>
#include <random>

#include "engine/math/Vector.h"

namespace engine {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Both ends included.
  float Range(float lo, float hi);
  // Lower end included, upper excluded; lo when hi <= lo.
  int Range(int lo, int hi);
  float value() { return Range(0.0f, 1.0f); }
  Vector3 onUnitSphere();
  Vector3 insideUnitSphere();
  Vector2 insideUnitCircle();

 private:
  std::mt19937_64 gen_;
};

// Static view of the current world's generator.
class Random {
 public:
  static float Range(float lo, float hi);
  static int Range(int lo, int hi);
  static float value();
  static Vector3 onUnitSphere();
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
};

}  // namespace engine
