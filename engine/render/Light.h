#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType : uint8_t { Directional };
enum class LightShadows : uint8_t { None, Hard, Soft };

// A directional light shining along its object's +z. The first enabled one (in creation
// order) lights the scene; lights register with the render system while enabled.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.8f;
  float shadowBias = 0.002f;
  float shadowDistance = 30;  // metres from the camera covered by the shadow map
  // Scene-wide ambient term and rim light, carried by the light for want of a render settings object.
  Color ambient = Color(0.22f, 0.25f, 0.32f);
  Color rim = Color(0.35f, 0.4f, 0.5f);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
