/*
 * Carries four float channels that are stored as given, without clamping, and blended by the free
 * Lerp; a default colour is opaque black.
 */
#pragma once
#include "engine/math/Vector.h"

namespace engine {

// Linear RGBA, each 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  Vector4 ToVector() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  // From 0xRRGGBB.
  static constexpr Color Hex(unsigned rgb, float a = 1) {
    // Each byte is shifted down, masked and divided by 255, so 0xFF8000 gives r 1, g about 0.502
    // and b 0.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
  }
};

Color Lerp(const Color& a, const Color& b, float t);

}  // namespace engine
