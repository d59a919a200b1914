#include "engine/render/Shader.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

Shader Make(const char* name, BlendMode blend, bool zWrite, int queue, int passes, bool shadows) {
  Shader s;
  s.name = name;
  s.blend = blend;
  s.zWrite = zWrite;
  s.renderQueue = queue;
  s.passCount = passes;
  s.castsShadows = shadows;
  return s;
}

const std::array<Shader, 6>& Catalogue() {
  static const std::array<Shader, 6> shaders = {
      Make("Lit", BlendMode::Opaque, true, 2000, 1, true),
      Make("Unlit", BlendMode::Opaque, true, 2000, 1, false),
      Make("Transparent", BlendMode::Alpha, false, 3000, 1, false),
      Make("Additive", BlendMode::Additive, false, 3000, 1, false),
      Make("Blit", BlendMode::Opaque, false, 2000, 1, false),
      Make("Bloom", BlendMode::Opaque, false, 2000, 5, false),
  };
  return shaders;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
  for (const Shader& s : Catalogue())
    if (s.name == name) return &s;
  Debug::LogWarningOnce(std::string("shader:") + std::string(name), "render",
                        "unknown shader \"" + std::string(name) + "\"");
  return nullptr;
}

void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
  if (World* w = World::Current()) w->System<RenderSystem>().SetGlobalVector(name, value);
}
Vector4 Shader::GetGlobalVector(std::string_view name) {
  World* w = World::Current();
  return w ? w->System<RenderSystem>().GetGlobalVector(name) : Vector4(0);
}
void Shader::SetGlobalFloat(std::string_view name, float value) { SetGlobalVector(name, Vector4(value, 0, 0, 0)); }
float Shader::GetGlobalFloat(std::string_view name) { return GetGlobalVector(name).x; }

}  // namespace engine
