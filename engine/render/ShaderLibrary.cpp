// The built-in shaders: one registration each, with their GLSL (OpenGL 3.3 core and GLSL ES
// 3.0 alike; the GL device prepends the version line). A new effect is one more entry in
// BuiltInShaders(), or a Shader::Register call of its own.
#include "engine/render/Shader.h"

#include <string>

namespace engine {

namespace {

// Colours (material, vertex, background) are authored in sRGB; shaders light in linear space
// and encode back when writing the screen (u_OutputGamma), so the output is gamma-correct.
#define COMMON_FS                                                            \
  "uniform float u_OutputGamma;\n"                                           \
  "vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }\n"    \
  "vec4 Encode(vec4 c) {\n"                                                  \
  "  if (u_OutputGamma > 0.5) return vec4(pow(clamp(c.rgb, 0.0, 1.0), vec3(1.0 / 2.2)), c.a);\n" \
  "  return c;\n"                                                            \
  "}\n"

const char* const kCommonFS = COMMON_FS;

const char* const kMeshVS = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_BoneIndex;
layout(location = 5) in vec4 a_BoneWeight;
layout(location = 6) in mat4 a_Model;
uniform mat4 u_ViewProj;
uniform mat4 u_LightViewProj;
uniform int u_Skinned;
uniform mat4 u_Bones[48];
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec4 v_ShadowPos;
void main() {
  mat4 model = a_Model;
  if (u_Skinned == 1) {
    model = u_Bones[int(a_BoneIndex.x)] * a_BoneWeight.x + u_Bones[int(a_BoneIndex.y)] * a_BoneWeight.y +
            u_Bones[int(a_BoneIndex.z)] * a_BoneWeight.z + u_Bones[int(a_BoneIndex.w)] * a_BoneWeight.w;
  }
  vec4 world = model * vec4(a_Position, 1.0);
  v_WorldPos = world.xyz;
  v_Normal = transpose(inverse(mat3(model))) * a_Normal;
  v_UV = a_UV;
  v_Color = a_Color;
  v_ShadowPos = u_LightViewProj * world;
  gl_Position = u_ViewProj * world;
}
)";

// The lit surface, shared by "Lit" and "Reveal" (after COMMON_FS): Lit() is the pixel's linear
// colour. The two fragment stages are put together in BuiltInShaders.
const char* kLitSurface = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec4 v_ShadowPos;
out vec4 o_Color;
uniform vec4 _Color;
uniform vec4 _Emission;
uniform float _RimPower;
uniform float _RimStrength;
uniform sampler2D _MainTex;
uniform float u_HasMainTex;
uniform vec3 u_CameraPos;
uniform float u_HasLight;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec3 u_Rim;
uniform float u_Shadows;
uniform float u_ShadowStrength;
uniform float u_ShadowBias;
uniform sampler2D u_ShadowMap;
uniform vec2 u_ShadowTexel;

float Shadow(float ndotl) {
  if (u_Shadows < 0.5) return 1.0;
  vec3 p = v_ShadowPos.xyz / v_ShadowPos.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = u_ShadowBias * (1.0 + 2.0 * (1.0 - ndotl));
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) {
      float d = texture(u_ShadowMap, p.xy + vec2(float(x), float(y)) * u_ShadowTexel).r;
      lit += (p.z - bias <= d) ? 1.0 : 0.0;
    }
  lit /= 9.0;
  return mix(1.0 - u_ShadowStrength, 1.0, lit);
}

vec4 Lit() {
  vec3 n = normalize(v_Normal);
  vec3 toEye = normalize(u_CameraPos - v_WorldPos);
  vec4 albedo = vec4(ToLinear(_Color.rgb * v_Color.rgb), _Color.a * v_Color.a);
  if (u_HasMainTex > 0.5) {
    vec4 t = texture(_MainTex, v_UV);
    albedo *= vec4(ToLinear(t.rgb), t.a);
  }
  vec3 ambient = ToLinear(u_Ambient) * mix(0.55, 1.15, n.y * 0.5 + 0.5);
  vec3 light = ambient;
  float ndotl = 0.0;
  if (u_HasLight > 0.5) {
    ndotl = max(dot(n, -u_LightDir), 0.0);
    light += u_LightColor * ndotl * Shadow(ndotl);
  }
  // Rim light is for silhouettes: a floor seen at a grazing angle would glow whiter with distance.
  // The clamp matters: a face seen dead-on rounds its dot product above 1, and pow of a negative
  // base is NaN, which the bloom smears into a black block.
  float rim = pow(clamp(1.0 - dot(n, toEye), 0.0, 1.0), _RimPower) * _RimStrength * (1.0 - max(n.y, 0.0));
  return vec4(albedo.rgb * light + ToLinear(u_Rim) * rim + ToLinear(_Emission.rgb), albedo.a);
}
)";

const char* kLitMain = "void main() { o_Color = Encode(Lit()); }\n";

// The world shown only within _RevealRadius (units, on the ground plane) of the global
// _PlayerPos; the boundary is a ragged band _RevealEdge wide that glows in _RevealColor
// × _RevealGlow, bright enough to bloom.
const char* kRevealMain = R"(
uniform vec4 _PlayerPos;
uniform float _RevealRadius;
uniform float _RevealEdge;
uniform vec4 _RevealColor;
uniform float _RevealGlow;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
  float edge = max(_RevealEdge, 0.001);
  float ragged = _RevealRadius + (Hash(floor(v_WorldPos.xz * 2.0)) - 0.5) * edge;
  float inside = ragged - distance(v_WorldPos.xz, _PlayerPos.xz);
  if (inside < 0.0) discard;
  vec4 c = Lit();
  c.rgb += ToLinear(_RevealColor.rgb) * _RevealGlow * (1.0 - smoothstep(0.0, edge, inside));
  o_Color = Encode(c);
}
)";

const char* kUnlitFS = COMMON_FS R"(
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
uniform vec4 _Color;
uniform float _Intensity;
uniform sampler2D _MainTex;
uniform float u_HasMainTex;
void main() {
  vec4 c = vec4(ToLinear(_Color.rgb * v_Color.rgb), _Color.a * v_Color.a);
  if (u_HasMainTex > 0.5) c *= texture(_MainTex, v_UV);
  o_Color = Encode(vec4(c.rgb * _Intensity, c.a));
}
)";

// Transparent and additive effects; _Soft turns each quad into a round dot.
const char* kEffectFS = COMMON_FS R"(
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
uniform vec4 _Color;
uniform float _Intensity;
uniform float _Soft;
uniform sampler2D _MainTex;
uniform float u_HasMainTex;
void main() {
  vec4 c = vec4(ToLinear(_Color.rgb * v_Color.rgb), _Color.a * v_Color.a);
  if (u_HasMainTex > 0.5) c *= texture(_MainTex, v_UV);
  if (_Soft > 0.5) {
    float d = length(v_UV - vec2(0.5)) * 2.0;
    c.a *= clamp(1.0 - d * d, 0.0, 1.0);
  }
  o_Color = Encode(vec4(c.rgb * _Intensity, c.a));
}
)";

const char* kFullScreenVS = R"(
out vec2 v_UV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_UV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kBlitFS = COMMON_FS R"(
in vec2 v_UV;
out vec4 o_Color;
uniform sampler2D _MainTex;
void main() { o_Color = Encode(texture(_MainTex, v_UV)); }
)";

#define BLOOM_COMMON                                                                   \
  COMMON_FS                                                                            \
  "in vec2 v_UV;\n"                                                                    \
  "out vec4 o_Color;\n"                                                                \
  "uniform sampler2D _MainTex;\n"                                                      \
  "uniform vec4 _MainTex_TexelSize;\n"                                                 \
  "uniform sampler2D _SourceTex;\n"                                                    \
  "uniform vec4 _Filter;\n"                                                            \
  "uniform float _Intensity;\n"                                                        \
  "vec3 Box(vec2 uv, float delta) {\n"                                                 \
  "  vec4 o = _MainTex_TexelSize.xyxy * vec2(-delta, delta).xxyy;\n"                   \
  "  return 0.25 * (texture(_MainTex, uv + o.xy).rgb + texture(_MainTex, uv + o.zy).rgb +" \
  " texture(_MainTex, uv + o.xw).rgb + texture(_MainTex, uv + o.zw).rgb);\n"           \
  "}\n"                                                                                \
  "vec3 Prefilter(vec3 c) {\n"                                                         \
  "  float b = max(c.r, max(c.g, c.b));\n"                                             \
  "  float soft = clamp(b - _Filter.y, 0.0, _Filter.z);\n"                             \
  "  soft = soft * soft * _Filter.w;\n"                                                \
  "  return c * max(soft, b - _Filter.x) / max(b, 0.00001);\n"                         \
  "}\n"

const char* kBloomFS[5] = {
    BLOOM_COMMON "void main() { o_Color = vec4(Prefilter(Box(v_UV, 1.0)), 1.0); }\n",
    BLOOM_COMMON "void main() { o_Color = vec4(Box(v_UV, 1.0), 1.0); }\n",
    BLOOM_COMMON "void main() { o_Color = vec4(Box(v_UV, 0.5), 1.0); }\n",
    BLOOM_COMMON
    "void main() { vec4 c = texture(_SourceTex, v_UV); c.rgb += _Intensity * Box(v_UV, 0.5); o_Color = Encode(c); }\n",
    BLOOM_COMMON "void main() { o_Color = Encode(vec4(_Intensity * Box(v_UV, 0.5), 1.0)); }\n",
};

// Height fog over the scene: each pixel's world point comes back from the depth texture through
// _Matrix_Inv_VP; fog thickens exponentially past _FogDistance.x units from the eye
// (_FogDistance.y per unit, at most _FogDistance.z of the pixel) and thins with height above
// _FogHeight.x (_FogHeight.y per unit). The sky takes the haze its view ray has at _FogHeight.z
// units, a band along the horizon.
// _Enabledistortion 1 shimmers the fogged distance; _Sharpennoise 1 adds a fine moving grain to
// the haze. _FogColor is sRGB; _FogTime is seconds.
const char* kHeightFogFS = COMMON_FS R"(
in vec2 v_UV;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform mat4 _Matrix_Inv_VP;
uniform vec4 _FogColor;
uniform vec4 _FogDistance;
uniform vec4 _FogHeight;
uniform float _Enabledistortion;
uniform float _Sharpennoise;
uniform float _FogTime;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
vec3 Unproject(vec4 clip) {
  vec4 p = _Matrix_Inv_VP * clip;
  return p.xyz / p.w;
}
void main() {
  float depth = texture(_CameraDepthTexture, v_UV).r;
  // A perspective eye sits at clip (0, 0, 1, 0) up to scale: w = 0 in every clip space.
  vec3 eye = Unproject(vec4(0.0, 0.0, 1.0, 0.0));
  vec3 world = Unproject(vec4(v_UV * 2.0 - 1.0, min(depth, 1.0) * 2.0 - 1.0, 1.0));
  vec3 ray = world - eye;
  float dist = length(ray);
  if (depth >= 1.0) {
    dist = _FogHeight.z;
    world = eye + ray / max(length(ray), 0.0001) * dist;
  }
  float amount = (1.0 - exp(-max(dist - _FogDistance.x, 0.0) * _FogDistance.y)) * _FogDistance.z;
  amount *= exp(-max(world.y - _FogHeight.x, 0.0) * _FogHeight.y);
  if (_Sharpennoise > 0.5) amount *= 1.0 + (Hash(gl_FragCoord.xy + fract(_FogTime) * 61.0) - 0.5) * 0.2;
  vec2 uv = v_UV;
  if (_Enabledistortion > 0.5)
    uv += vec2(sin(v_UV.y * 90.0 + _FogTime * 4.0), cos(v_UV.x * 70.0 + _FogTime * 3.0)) * 0.003 * amount;
  vec3 scene = texture(_MainTex, uv).rgb;
  o_Color = Encode(vec4(mix(scene, ToLinear(_FogColor.rgb), clamp(amount, 0.0, 1.0)), 1.0));
}
)";

// Paints the sky behind the scene from each pixel's view direction, interpolated from the
// four corner rays in _FrustumDir's rows (bottom-left, bottom-right, top-left, top-right): a
// gradient from _HorizonColor to _ZenithColor (sRGB) by the ray's elevation.
const char* kFrustumSkyFS = COMMON_FS R"(
in vec2 v_UV;
out vec4 o_Color;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform mat4 _FrustumDir;
uniform vec4 _HorizonColor;
uniform vec4 _ZenithColor;
void main() {
  vec4 c = texture(_MainTex, v_UV);
  if (texture(_CameraDepthTexture, v_UV).r >= 1.0) {
    mat4 rows = transpose(_FrustumDir);
    vec3 dir = normalize(mix(mix(rows[0], rows[1], v_UV.x), mix(rows[2], rows[3], v_UV.x), v_UV.y).xyz);
    float up = clamp(dir.y, 0.0, 1.0);
    c.rgb = mix(ToLinear(_HorizonColor.rgb), ToLinear(_ZenithColor.rgb), smoothstep(0.0, 0.5, up));
  }
  o_Color = Encode(c);
}
)";

const char* kShadowFS = R"(
void main() {}
)";

const char* kOverlayVS = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_Screen;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = vec4(a_Position / u_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFS = R"(
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
uniform sampler2D u_Image;
void main() { o_Color = texture(u_Image, v_UV) * v_Color; }
)";

}  // namespace

const char* const kMeshVertexShader = kMeshVS;

std::vector<Shader> BuiltInShaders() {
  static const std::string litFS = std::string(kCommonFS) + kLitSurface + kLitMain;
  static const std::string revealFS = std::string(kCommonFS) + kLitSurface + kRevealMain;
  const ShaderPass lit{kMeshVS, litFS.c_str()};
  const ShaderPass unlit{kMeshVS, kUnlitFS};
  const ShaderPass blended{kMeshVS, kEffectFS, BlendMode::Alpha};
  const ShaderPass additive{kMeshVS, kEffectFS, BlendMode::Additive};
  auto fullScreen = [](const char* fs, BlendMode blend = BlendMode::Opaque) {
    return ShaderPass{kFullScreenVS, fs, blend, true};
  };
  return {
      {.name = "Lit", .passes = {lit}},
      {.name = "Unlit", .castsShadows = false, .passes = {unlit}},
      {.name = "Transparent", .zWrite = false, .castsShadows = false, .renderQueue = 3000, .passes = {blended}},
      {.name = "Additive", .zWrite = false, .castsShadows = false, .renderQueue = 3000, .passes = {additive}},
      {.name = "Blit", .zWrite = false, .castsShadows = false, .passes = {fullScreen(kBlitFS)}},
      // Upsampling (pass 2) adds onto the level below.
      {.name = "Bloom",
       .zWrite = false,
       .castsShadows = false,
       .passes = {fullScreen(kBloomFS[0]), fullScreen(kBloomFS[1]), fullScreen(kBloomFS[2], BlendMode::Additive),
                  fullScreen(kBloomFS[3]), fullScreen(kBloomFS[4])}},
      {.name = "Reveal", .passes = {{kMeshVS, revealFS.c_str()}}},
      {.name = "HeightFog", .zWrite = false, .castsShadows = false, .passes = {fullScreen(kHeightFogFS)}},
      {.name = "FrustumSky", .zWrite = false, .castsShadows = false, .passes = {fullScreen(kFrustumSkyFS)}},
      {.name = "ShadowDepth", .castsShadows = false, .passes = {{kMeshVS, kShadowFS}}},
      {.name = "Overlay", .zWrite = false, .castsShadows = false, .passes = {{kOverlayVS, kOverlayFS, BlendMode::Alpha}}},
  };
}

}  // namespace engine
