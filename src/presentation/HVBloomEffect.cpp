#include "src/presentation/HVBloomEffect.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

using namespace engine;

HVBloomEffect::HVBloomEffect() = default;
HVBloomEffect::~HVBloomEffect() = default;

void HVBloomEffect::OnPostRender(RenderTexture& source, RenderTexture& destination) {
  int width = source.width() / 2, height = source.height() / 2;
  // Without its shader, or on a source too small to halve, the image passes through untouched.
  if (!bloomShader || width < 1 || height < 1) {
    if (!bloomShader) Debug::LogWarningOnce("bloom-shader", "render", "HVBloomEffect has no bloom shader; no bloom");
    Graphics::Blit(&source, &destination);
    return;
  }
  if (!bloom) bloom = std::make_unique<Material>(bloomShader);

  const float knee = threshold * softThreshold;
  bloom->SetVector("_Filter", {threshold, threshold - knee, 2 * knee, 0.25f / (knee + 0.00001f)});
  bloom->SetFloat("_Intensity", mathf::GammaToLinearSpace(intensity));

  const RenderTextureFormat format = source.format();
  RenderTexture* current = textures[0] = RenderTexture::GetTemporary(width, height, 0, format);
  Graphics::Blit(&source, current, bloom.get(), BoxDownPrefilterPass);
  // A level is added only while its height stays at least 2 pixels.
  const int levels = std::clamp(iterations, 1, kMaxLevels);
  int count = 1;
  for (; count < levels; ++count) {
    if (height < 4) break;
    width /= 2;
    height /= 2;
    textures[static_cast<size_t>(count)] = RenderTexture::GetTemporary(width, height, 0, format);
    Graphics::Blit(current, textures[static_cast<size_t>(count)], bloom.get(), BoxDownPass);
    current = textures[static_cast<size_t>(count)];
  }
  // Back up: each level is added onto the larger one below it, and the smaller one goes back.
  textures[static_cast<size_t>(count - 1)] = nullptr;
  for (int i = count - 2; i >= 0; --i) {
    RenderTexture* larger = textures[static_cast<size_t>(i)];
    Graphics::Blit(current, larger, bloom.get(), BoxUpPass);
    textures[static_cast<size_t>(i)] = nullptr;
    RenderTexture::ReleaseTemporary(current);
    current = larger;
  }
  // Set anew every step (the source is the render system's temporary): the material is never
  // drawn with outside this step.
  bloom->SetTexture("_SourceTex", &source);
  Graphics::Blit(current, &destination, bloom.get(), debug ? DebugBloomPass : ApplyBloomPass);
  RenderTexture::ReleaseTemporary(current);
}
