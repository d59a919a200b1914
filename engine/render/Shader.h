#pragma once
// Shader: a named program with its render state and GLSL sources. Shaders live in one
// registry; each is one registration. The built-in ones (ShaderLibrary.cpp):
//   "Lit"          flat low-poly shading: one directional light with PCF shadows, ambient, rim
//                  (_Color, _RimColor, _RimPower, _Emission)
//   "Unlit"        emissive colour (_Color × _Intensity), no lighting; glows through bloom
//   "Transparent"  alpha-blended colour × vertex colour × optional _MainTex, no depth write
//   "Additive"     additively blended, same inputs; _Soft 1 turns quads into round dots
//   "Blit"         copies _MainTex
//   "Bloom"        five full-screen passes: box down with prefilter (_Filter), box down,
//                  box up, apply (adds to _SourceTex, × _Intensity), debug (bloom alone)
//   "Reveal"       "Lit" shown only within _RevealRadius of the global _PlayerPos, with a
//                  glowing ragged edge (_RevealEdge, _RevealColor, _RevealGlow)
//   "HeightFog"    full-screen height fog from the depth texture and _Matrix_Inv_VP (_FogColor,
//                  _FogDistance, _FogHeight; _Enabledistortion, _Sharpennoise, _FogTime)
//   "FrustumSky"   full-screen: paints the sky (depth at the far plane) from the corner rays in
//                  _FrustumDir (_HorizonColor, _ZenithColor)
//   "ShadowDepth", "Overlay"  the device's own programs (shadow map, interface overlay)
// GLSL is written once for OpenGL 3.3 core and GLSL ES 3.0: no version line, the GL device
// prepends the one that fits its context. Mesh passes get the mesh vertex attributes (see
// kMeshVertexShader); full-screen passes draw one triangle and read v_UV.
// Global shader vectors (SetGlobalVector) live in the current world's render system and are
// visible to every shader under their names.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

enum class BlendMode : uint8_t { Opaque, Alpha, Additive };

struct ShaderPass {
  const char* vertex = nullptr;    // GLSL body, no version line
  const char* fragment = nullptr;
  BlendMode blend = BlendMode::Opaque;
  bool fullScreen = false;  // a full-screen triangle (Graphics::Blit), not a mesh
};

class Shader {
 public:
  std::string name;
  bool zWrite = true;
  bool castsShadows = true;
  int renderQueue = 2000;  // opaque 2000, transparent 3000 (>= 2500 sorts far to near)
  std::vector<ShaderPass> passes;
  int index = -1;  // registration order, set by Register

  int passCount() const { return static_cast<int>(passes.size()); }
  BlendMode blend() const { return passes.empty() ? BlendMode::Opaque : passes[0].blend; }

  // A registered shader, or null (logged once) for an unknown name.
  static const Shader* Find(std::string_view name);
  // Adds a shader under its name (which must be new and non-empty) and returns it; what is
  // registered stays for the process. The built-in shaders are registered on first use.
  static const Shader& Register(Shader shader);
  // Every registered shader in registration order (stable addresses).
  static const std::deque<Shader>& All();

  static void SetGlobalVector(std::string_view name, const Vector4& value);
  static Vector4 GetGlobalVector(std::string_view name);
  static void SetGlobalFloat(std::string_view name, float value);
  static float GetGlobalFloat(std::string_view name);
};

// The mesh vertex stage every built-in mesh pass shares: attributes a_Position (0),
// a_Normal (1), a_UV (2), a_Color (3), a_BoneIndex (4), a_BoneWeight (5), a_Model (6-9, per
// instance); uniforms u_ViewProj, u_LightViewProj, u_Skinned, u_Bones[48]; outputs
// v_WorldPos, v_Normal, v_UV, v_Color, v_ShadowPos.
extern const char* const kMeshVertexShader;

// The built-in shaders, in registration order (ShaderLibrary.cpp).
std::vector<Shader> BuiltInShaders();

}  // namespace engine
