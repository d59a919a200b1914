/*
 * Keeps one process-wide list of shaders, which the first lookup, listing or registration fills
 * with the built-ins. Names are matched by linear scan. Global values are not stored here but
 * forwarded to the current world's render system.
 */
#include "engine/render/Shader.h"

#include <cassert>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// A deque's push_back leaves references to its elements valid, so pointers from Find outlive later
// registrations.
std::deque<Shader>& Registry() {
  static std::deque<Shader> shaders;
  return shaders;
}

const Shader& Add(Shader s) {
  std::deque<Shader>& all = Registry();
  s.index = static_cast<int>(all.size());
  all.push_back(std::move(s));
  return all.back();
}

// The built-ins go in before anything is looked up or added.
std::deque<Shader>& Shaders() {
  // Add goes through Registry(), since calling Shaders() here would re-enter this static's
  // initialisation.
  static const bool filled = [] {
    for (Shader& s : BuiltInShaders()) Add(std::move(s));
    return true;
  }();
  (void)filled;
  return Registry();
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
  for (const Shader& s : Shaders())
    if (s.name == name) return &s;
  Debug::LogWarningOnce(std::string("shader:") + std::string(name), "render",
                        "unknown shader \"" + std::string(name) + "\"");
  return nullptr;
}

const Shader& Shader::Register(Shader shader) {
  assert(!shader.name.empty() && !shader.passes.empty());
  // Calling Shaders() also puts the built-ins in before the new shader takes its index.
  for (const Shader& s : Shaders()) {
    assert(s.name != shader.name && "a shader of this name is already registered");
    (void)s;
  }
  return Add(std::move(shader));
}

const std::deque<Shader>& Shader::All() { return Shaders(); }

void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
  // Without a current world the value is dropped, and reads give zero.
  if (World* w = World::Current()) w->System<RenderSystem>().SetGlobalVector(name, value);
}
Vector4 Shader::GetGlobalVector(std::string_view name) {
  World* w = World::Current();
  return w ? w->System<RenderSystem>().GetGlobalVector(name) : Vector4(0);
}
// The float travels in x: 0.5 is stored as (0.5, 0, 0, 0).
void Shader::SetGlobalFloat(std::string_view name, float value) { SetGlobalVector(name, Vector4(value, 0, 0, 0)); }
float Shader::GetGlobalFloat(std::string_view name) { return GetGlobalVector(name).x; }

}  // namespace engine
