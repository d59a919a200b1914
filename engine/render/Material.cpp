/*
 * Keeps a material's properties in four maps by name, one for each kind of value, beside a shader
 * pointer that falls back to "Lit". Colours share the vector map, so a value set as one can be
 * read as the other. Setters insert or overwrite, and getters return a default without adding an
 * entry.
 */
#include "engine/render/Material.h"

#include <atomic>

#include "engine/render/Shader.h"

namespace engine {

namespace {
// Atomic, so materials built on different threads still get different ids.
std::atomic<uint64_t> gNextMaterialId{1};

const Shader* OrLit(const Shader* s) { return s ? s : Shader::Find("Lit"); }
}  // namespace

Material::Material(const Shader* shader) : shader_(OrLit(shader)), id_(gNextMaterialId++) {}
Material::Material(std::string_view shaderName) : Material(Shader::Find(shaderName)) {}

// Texture pointers are copied, not the textures, so both materials refer to the same ones.
Material::Material(const Material& o)
    : name(o.name),
      renderQueueOverride(o.renderQueueOverride),
      shader_(o.shader_),
      id_(gNextMaterialId++),
      floats_(o.floats_),
      vectors_(o.vectors_),
      matrices_(o.matrices_),
      textures_(o.textures_) {}

// The id is left alone: the target takes on the other's look but remains the same material to
// whatever groups by id.
Material& Material::operator=(const Material& o) {
  if (this == &o) return *this;
  name = o.name;
  renderQueueOverride = o.renderQueueOverride;
  shader_ = o.shader_;
  floats_ = o.floats_;
  vectors_ = o.vectors_;
  matrices_ = o.matrices_;
  textures_ = o.textures_;
  return *this;
}

void Material::SetShader(const Shader* shader) { shader_ = OrLit(shader); }
// Any negative override means the shader's queue; 0 is a real override.
int Material::renderQueue() const { return renderQueueOverride >= 0 ? renderQueueOverride : shader_->renderQueue; }

namespace {
// Post passes set their properties every frame: an existing name is found, not built again.
template <class Map, class V>
void Set(Map& map, std::string_view name, const V& value) {
  // The maps compare with std::less<>, so find takes the string_view directly and a std::string is
  // built only for a new name.
  if (auto it = map.find(name); it != map.end())
    it->second = value;
  else
    map.emplace(std::string(name), value);
}
}  // namespace

void Material::SetFloat(std::string_view n, float v) { Set(floats_, n, v); }
void Material::SetVector(std::string_view n, const Vector4& v) { Set(vectors_, n, v); }
void Material::SetColor(std::string_view n, const Color& c) { SetVector(n, c.ToVector()); }
void Material::SetMatrix(std::string_view n, const Matrix4x4& m) { Set(matrices_, n, m); }
void Material::SetTexture(std::string_view n, Texture* t) {
  // Null removes the entry instead of storing it, so textures() lists bound textures only.
  if (t)
    Set(textures_, n, t);
  else if (auto it = textures_.find(n); it != textures_.end())
    textures_.erase(it);
}

float Material::GetFloat(std::string_view n) const {
  auto it = floats_.find(n);
  return it == floats_.end() ? 0.0f : it->second;
}
Vector4 Material::GetVector(std::string_view n) const {
  auto it = vectors_.find(n);
  return it == vectors_.end() ? Vector4(0) : it->second;
}
Color Material::GetColor(std::string_view n) const {
  auto it = vectors_.find(n);
  // A missing name gives white here but a zero vector from GetVector, although both read the same
  // map.
  if (it == vectors_.end()) return Color::White();
  return {it->second.x, it->second.y, it->second.z, it->second.w};
}
Matrix4x4 Material::GetMatrix(std::string_view n) const {
  auto it = matrices_.find(n);
  return it == matrices_.end() ? Matrix4x4(1.0f) : it->second;
}
Texture* Material::GetTexture(std::string_view n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? nullptr : it->second;
}
bool Material::HasProperty(std::string_view n) const {
  return floats_.count(n) || vectors_.count(n) || matrices_.count(n) || textures_.count(n);
}

}  // namespace engine
