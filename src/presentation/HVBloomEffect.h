#pragma once
// HVBloomEffect: bloom on the camera's image. Bright parts of the linear HDR source (above
// `threshold`, eased in over a knee of `softThreshold` × `threshold`) are box-filtered down a
// pyramid of half-size temporary textures, added back up level by level and over the image.
// Every temporary is borrowed from the render system's pool and released in the same
// post-render step; the material is made once, on the first step.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/DataContract.h"

namespace engine {
class Material;
class RenderTexture;
class Shader;
}  // namespace engine

class HVBloomEffect : public engine::Component {
 public:
  static constexpr int BoxDownPrefilterPass = 0;
  static constexpr int BoxDownPass = 1;
  static constexpr int BoxUpPass = 2;
  static constexpr int ApplyBloomPass = 3;
  static constexpr int DebugBloomPass = 4;
  static constexpr int kMaxLevels = 16;

  const engine::Shader* bloomShader = nullptr;  // the five passes above ("Bloom")
  float intensity = 1;      // gamma space
  int iterations = 1;       // pyramid levels, 1 to kMaxLevels
  float threshold = 1;      // linear brightness
  float softThreshold = 0.5f;  // share of threshold the knee spans
  bool debug = false;       // the bloom alone

  // The authored values (tuning.json "HVBloomEffect").
  static void Describe(engine::Contract<HVBloomEffect>& c) {
    c.Field("intensity", &HVBloomEffect::intensity, {0, 10}, "", "bloom strength, gamma space")
        .Field("iterations", &HVBloomEffect::iterations, {1, kMaxLevels}, "", "half-size levels of the glow")
        .Field("threshold", &HVBloomEffect::threshold, {0, 10}, "", "linear brightness where the glow starts")
        .Field("softThreshold", &HVBloomEffect::softThreshold, {0, 1}, "", "knee as a share of the threshold")
        .Field("debug", &HVBloomEffect::debug, "", "show the glow alone");
  }

  HVBloomEffect();
  ~HVBloomEffect() override;
  void OnPostRender(engine::RenderTexture& source, engine::RenderTexture& destination) override;

  // The pass material; null before the first step.
  const engine::Material* material() const { return bloom.get(); }
  // The pyramid's slots: all empty between steps.
  const std::array<engine::RenderTexture*, kMaxLevels>& levels() const { return textures; }

 private:
  std::array<engine::RenderTexture*, kMaxLevels> textures{};
  std::unique_ptr<engine::Material> bloom;  // private to this component, never saved
};
