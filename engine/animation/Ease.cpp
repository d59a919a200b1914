/*
 * Pins progress to 0..1, then shapes it with one closed-form curve per case, keeping no state
 * between calls. Each Out curve is its In curve mirrored, 1 - in(1 - t).
 */
#include "engine/animation/Ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // the usual overshoot, about 10%
// Each half of InOutBack has half the height, so the larger constant keeps the overshoot near 10%
// of the full range.
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float Evaluate(Ease ease, float t) {
  // Both ends return exact values, free of rounding from the sine and Back formulas.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::InOutBack: {
      float s = 2 * t;
      if (s < 1) return 0.5f * s * s * ((kBackInOut + 1) * s - kBackInOut);
      // Shifts the second half from 1..2 to -1..0: t = 0.75 gives s = -0.5 and a result near 1.1.
      s -= 2;
      return 0.5f * (s * s * ((kBackInOut + 1) * s + kBackInOut) + 2);
    }
  }
  return t;
}

}  // namespace engine
