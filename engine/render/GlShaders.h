#pragma once
// GLSL sources of the shader catalogue, written once for OpenGL 3.3 core and GLSL ES 3.0: the
// device prepends the version line that fits the context.
#include <string>
#include <string_view>

#include "engine/render/Shader.h"

namespace engine::gl {

struct ProgramSource {
  const char* vertex = nullptr;
  const char* fragment = nullptr;
  BlendMode blend = BlendMode::Opaque;
  bool fullScreen = false;  // drawn as one full-screen triangle
};

// The source of a catalogue shader's pass; null fields for an unknown name.
ProgramSource SourceFor(std::string_view shader, int pass);
// Internal programs: "ShadowDepth", "Overlay".
ProgramSource InternalSource(std::string_view name);

}  // namespace engine::gl
