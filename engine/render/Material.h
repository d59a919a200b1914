#pragma once
// Material: a shader plus named properties. Renderers share materials by default; a
// renderer's material() is its own copy, made on first use, so one body can change colour
// alone.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"

namespace engine {

class Shader;
class Texture;

class Material {
 public:
  // A null shader falls back to "Lit" so that bad data still draws.
  explicit Material(const Shader* shader);
  explicit Material(std::string_view shaderName);
  Material(const Material& other);
  Material& operator=(const Material& other);

  const Shader& shader() const { return *shader_; }
  void SetShader(const Shader* shader);
  std::string name;
  // -1 uses the shader's queue.
  int renderQueueOverride = -1;
  int renderQueue() const;

  void SetFloat(std::string_view name, float value);
  void SetVector(std::string_view name, const Vector4& value);
  void SetColor(std::string_view name, const Color& value);
  void SetMatrix(std::string_view name, const Matrix4x4& value);
  // Not owned: the caller keeps the texture alive while it is bound (null unbinds).
  void SetTexture(std::string_view name, Texture* texture);

  // Missing properties read as 0, zero vectors, white (colours) and identity.
  float GetFloat(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  Matrix4x4 GetMatrix(std::string_view name) const;
  Texture* GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  // Shorthand for "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, Matrix4x4, std::less<>>& matrices() const { return matrices_; }
  const std::map<std::string, Texture*, std::less<>>& textures() const { return textures_; }

  // Unique for the process (copies get a new one): batches group by it.
  uint64_t id() const { return id_; }

 private:
  const Shader* shader_;
  uint64_t id_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;  // colours too, as r, g, b, a
  std::map<std::string, Matrix4x4, std::less<>> matrices_;
  std::map<std::string, Texture*, std::less<>> textures_;
};

}  // namespace engine
