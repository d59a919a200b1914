#pragma once
// Shader: a named program the device knows how to build. The catalogue is fixed:
//   "Lit"          flat low-poly shading: one directional light with PCF shadows, ambient, rim
//                  (_Color, _RimColor, _RimPower, _Emission)
//   "Unlit"        emissive colour (_Color × _Intensity), no lighting; glows through bloom
//   "Transparent"  alpha-blended colour × vertex colour × optional _MainTex, no depth write
//   "Additive"     additively blended, same inputs; _Soft 1 turns quads into round dots
//   "Blit"         copies _MainTex
//   "Bloom"        five full-screen passes: box down with prefilter (_Filter), box down,
//                  box up, apply (adds to _SourceTex, × _Intensity), debug (bloom alone)
// Global shader vectors (SetGlobalVector) live in the current world's render system and are
// visible to every shader under their names.
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

enum class BlendMode : uint8_t { Opaque, Alpha, Additive };

class Shader {
 public:
  std::string name;
  BlendMode blend = BlendMode::Opaque;
  bool zWrite = true;
  bool castsShadows = true;
  int renderQueue = 2000;  // opaque 2000, transparent 3000; drawn in increasing order
  int passCount = 1;

  // A catalogue shader, or null (logged once) for an unknown name.
  static const Shader* Find(std::string_view name);

  static void SetGlobalVector(std::string_view name, const Vector4& value);
  static Vector4 GetGlobalVector(std::string_view name);
  static void SetGlobalFloat(std::string_view name, float value);
  static float GetGlobalFloat(std::string_view name);
};

}  // namespace engine
