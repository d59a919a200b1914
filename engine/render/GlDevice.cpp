/*
 * Draws a frame through OpenGL or OpenGL ES: scenes with a shadow map, full-screen passes, the 2D
 * overlay, pixel readback and the final copy to the window. Programs, meshes and images are built
 * or uploaded on first use and cached in Impl, where a changed version triggers a new upload.
 * RenderScene can leave its depth texture in Impl for later Blit calls, and BeginFrame clears that
 * and drops stale meshes and images. GL state carries over between calls, so the drawing methods
 * set what they depend on. A GL context must be current from construction to destruction.
 */
#include "engine/render/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

// Width and height of the square shadow map in texels; shaders get its inverse as u_ShadowTexel.
constexpr int kShadowMapSize = 2048;
constexpr int kMeshFloats = 20;  // position 3, normal 3, uv 2, colour 4, bone index 4, bone weight 4
constexpr int kMeshKeepFrames = 600;  // frames a GPU mesh survives undrawn

// Approximates sRGB decoding with a power of 2.2, so 0.5 becomes about 0.218. Negative input is
// clamped first, because pow would return NaN for it.
float ToLinear(float c) { return std::pow(std::max(c, 0.0f), 2.2f); }

// Lets the location map be searched by string_view without building a std::string. That needs both
// is_transparent here and the transparent std::equal_to<> in the map; equal text hashes alike in
// either string type.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct Program {
  bool tried = false;  // built (or failed) once; a failure is not retried every frame
  GLuint id = 0;
  BlendMode blend = BlendMode::Opaque;
  bool fullScreen = false;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations;
  // Asks the driver for a uniform once per program and caches the answer, including -1 for names
  // the linked program doesn't use. glUniform calls ignore location -1, which is why some callers
  // don't test for it.
  GLint Loc(std::string_view name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    std::string key(name);
    GLint l = glGetUniformLocation(id, key.c_str());
    locations.emplace(std::move(key), l);
    return l;
  }
};

// The uploaded form of one Mesh: an interleaved vertex buffer, and one index buffer holding its
// submeshes back to back.
struct GpuMesh {
  uint64_t version = 0;  // Mesh versions are unique: a new mesh at a freed address differs
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::vector<std::pair<size_t, size_t>> submeshes;  // first index, index count
  bool hasColors = false;
  int lastUsedFrame = 0;
};

// The GL objects behind one RenderTexture. A 0 marks an attachment it doesn't have, so color is 0
// for a depth-only target.
struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
};

// The weak pointer doesn't keep the image alive. It shows when the image has died, and whether a
// different image now sits at the address used as the map key.
struct GpuImage {
  std::weak_ptr<const OverlayImage> source;
  uint64_t version = 0;
  GLuint tex = 0;
};

struct GpuTexture2D {
  uint64_t version = 0;
  GLuint tex = 0;
};

}  // namespace

struct GlDevice::Impl {
  bool es = false;
  std::vector<std::vector<Program>> programs;  // by shader index, then pass
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<uint32_t, GpuTarget> targets;
  std::unordered_map<const OverlayImage*, GpuImage> images;
  std::unordered_map<uint64_t, GpuTexture2D> textures;  // Texture2D by id
  // Starts at 1, so that a deviceHandle of 0 can mean "no target".
  uint32_t nextHandle = 1;
  GLuint instanceVbo = 0;
  GLuint dynamicVao = 0, dynamicVbo = 0;
  GLuint overlayVao = 0, overlayVbo = 0;
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint whiteTex = 0;
  GLuint sceneDepthTex = 0;  // the last scene's depth when the camera asked for it
  int frame = 0;
  // Points at the device's own stats_, so that helpers in Impl count into the same totals.
  DrawStats* stats = nullptr;

  Program* ProgramFor(const Shader& shader, int pass, std::string* error = nullptr);
  GpuMesh* MeshFor(const Mesh& mesh);
  GLuint TextureFor(Texture* t);
  void BindTarget(RenderTexture& rt);
  void ApplyBlend(BlendMode b, bool zWrite);
  // skipMainTex: a blit's source is bound as _MainTex already and wins over the material's.
  void ApplyMaterial(Program& p, const Material* m, int& unit, const SceneView& view, bool skipMainTex = false);
  GLuint Compile(GLenum type, const char* body, const std::string& name, std::string* error);
};

// Puts the version line in front of the body, since GLSL wants it first; shader bodies must
// therefore not carry their own. After a failed compile the shader is still returned: linking then
// fails, and ProgramFor gives its caller no program.
GLuint GlDevice::Impl::Compile(GLenum type, const char* body, const std::string& name, std::string* error) {
  std::string header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  std::string text = header + body;
  const char* p = text.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::string what = "shader \"" + name + "\" failed to compile: " + log;
    // Only the first message is kept, so a compile error isn't replaced by the link error that
    // follows from it.
    if (error && error->empty()) *error = what;
    Debug::LogWarningOnce("glsl:" + name, "render", what);
  }
  return s;
}

// Returns the program for one shader pass, building it on the first call; null means a bad index,
// a missing source or a failed build. The lists grow on demand: a shader with index 4 and 2 passes
// makes programs at least 5 long, with 2 entries in slot 4. Growing the outer vector moves the
// inner ones without relocating their Programs, so pointers returned earlier stay valid.
Program* GlDevice::Impl::ProgramFor(const Shader& shader, int pass, std::string* error) {
  if (shader.index < 0 || pass < 0 || pass >= shader.passCount()) return nullptr;
  if (programs.size() <= static_cast<size_t>(shader.index)) programs.resize(static_cast<size_t>(shader.index) + 1);
  std::vector<Program>& passes = programs[static_cast<size_t>(shader.index)];
  if (passes.size() < static_cast<size_t>(shader.passCount())) passes.resize(static_cast<size_t>(shader.passCount()));
  Program& prog = passes[static_cast<size_t>(pass)];
  if (prog.tried) return prog.id ? &prog : nullptr;
  // Set ahead of the returns below, so that missing sources and failed builds are remembered too.
  prog.tried = true;
  const ShaderPass& src = shader.passes[static_cast<size_t>(pass)];
  if (!src.vertex || !src.fragment) return nullptr;
  const std::string name = shader.name + "#" + std::to_string(pass);
  GLuint vs = Compile(GL_VERTEX_SHADER, src.vertex, name, error);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, src.fragment, name, error);
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // This only flags the shaders for deletion: GL keeps them while they are attached and frees them
  // along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    std::string what = "shader \"" + name + "\" failed to link: " + log;
    if (error && error->empty()) *error = what;
    Debug::LogWarningOnce("glsl-link:" + name, "render", what);
    glDeleteProgram(id);
    return nullptr;
  }
  prog.id = id;
  prog.blend = src.blend;
  prog.fullScreen = src.fullScreen;
  return &prog;
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version has changed, and
// marks it as used this frame so that BeginFrame keeps it. A changed mesh refills the same GL
// objects. The pointer leads into the map, whose elements stay put as it grows, so it holds until
// the entry is erased.
GpuMesh* GlDevice::Impl::MeshFor(const Mesh& mesh) {
  GpuMesh& g = meshes[&mesh];
  g.lastUsedFrame = frame;
  if (g.vao && g.version == mesh.version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.version = mesh.version();
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& uv = mesh.uv();
  const auto& col = mesh.colors();
  const auto& bw = mesh.boneWeights();
  // Colours count only when there is one for each vertex. A partial list is treated as none, and
  // the vertices become white.
  g.hasColors = col.size() == v.size();
  std::vector<float> data(v.size() * kMeshFloats, 0.0f);
  for (size_t i = 0; i < v.size(); ++i) {
    float* d = &data[i * kMeshFloats];
    d[0] = v[i].x, d[1] = v[i].y, d[2] = v[i].z;
    if (i < n.size()) d[3] = n[i].x, d[4] = n[i].y, d[5] = n[i].z;
    if (i < uv.size()) d[6] = uv[i].x, d[7] = uv[i].y;
    if (g.hasColors)
      d[8] = col[i].r, d[9] = col[i].g, d[10] = col[i].b, d[11] = col[i].a;
    else
      d[8] = d[9] = d[10] = d[11] = 1.0f;
    if (i < bw.size()) {
      for (int k = 0; k < 4; ++k) {
        d[12 + k] = static_cast<float>(bw[i].index[k]);
        d[16 + k] = bw[i].weight[k];
      }
    } else {
      // Without weights a vertex follows bone 0 fully; the other index and weight slots keep the 0
      // they were filled with.
      d[16] = 1.0f;
    }
  }
  std::vector<uint32_t> indices;
  g.submeshes.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& t = mesh.GetTriangles(s);
    // Records the start before the submesh's indices are appended: lists of 6 and 3 indices give
    // (0, 6) and (6, 3).
    g.submeshes.emplace_back(indices.size(), t.size());
    indices.insert(indices.end(), t.begin(), t.end());
  }
  // The vertex array has to be bound before the rest, because the element buffer binding and the
  // attribute pointers are stored in whichever one is bound.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  const GLsizei stride = kMeshFloats * sizeof(float);
  const int sizes[6] = {3, 3, 2, 4, 4, 4};
  size_t offset = 0;
  // Attributes 0 to 5 start at floats 0, 3, 6, 8, 12 and 16 of each vertex, and their sizes add up
  // to the 20 of kMeshFloats. Adding a field means changing sizes, kMeshFloats and the fill loop
  // together.
  for (GLuint a = 0; a < 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[a]);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  // Per-instance model matrix from the shared instance buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // A matrix attribute takes one slot per column, so the model matrix fills slots 6 to 9. Each
  // pointer remembers instanceVbo itself, so refilling that buffer for a draw needs no change to
  // the vertex array. The divisor of 1 advances the matrix once per instance, not per vertex.
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(6 + c);
    glVertexAttribPointer(6 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4), reinterpret_cast<void*>(c * sizeof(Vector4)));
    glVertexAttribDivisor(6 + c, 1);
  }
  glBindVertexArray(0);
  return &g;
}

// Gives the GL texture to sample, uploading a Texture2D when its version differs from the stored
// one. A render texture gives its colour, or its depth when it has no colour. Null, other texture
// types and render textures without an entry in targets give the white texture. An upload binds to
// the active texture unit, so callers must select their unit before calling.
GLuint GlDevice::Impl::TextureFor(Texture* t) {
  if (auto* rt = dynamic_cast<RenderTexture*>(t)) {
    auto it = targets.find(rt->deviceHandle);
    return it == targets.end() ? whiteTex : (it->second.color ? it->second.color : it->second.depth);
  }
  auto* t2 = dynamic_cast<Texture2D*>(t);
  if (!t2) return whiteTex;
  GpuTexture2D& g = textures[t2->id()];
  if (!g.tex) glGenTextures(1, &g.tex);
  if (g.version != t2->version()) {
    g.version = t2->version();
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t2->pixels().data());
    // Only level 0 is uploaded, so the minifying filter must be one without mipmaps; GL's default
    // would leave the texture incomplete.
    GLint f = t2->linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return g.tex;
}

// A target without an entry falls back to framebuffer 0, the window's own. The viewport is set
// along with it, because GL doesn't adapt it to the bound framebuffer.
void GlDevice::Impl::BindTarget(RenderTexture& rt) {
  auto it = targets.find(rt.deviceHandle);
  glBindFramebuffer(GL_FRAMEBUFFER, it == targets.end() ? 0 : it->second.fbo);
  glViewport(0, 0, rt.width(), rt.height());
}

void GlDevice::Impl::ApplyBlend(BlendMode b, bool zWrite) {
  if (b == BlendMode::Opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    // Alpha mode has its own factors for the alpha channel, so that coverage builds up: 0.5 drawn
    // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5. The
    // remaining mode adds the source, weighted by its alpha, to what is there.
    if (b == BlendMode::Alpha)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  }
  glDepthMask(zWrite ? GL_TRUE : GL_FALSE);
}

// Writes uniforms in rising priority: built-in defaults, the view's globals, then the material's
// values, so the later write of a name wins. A null material stops after the globals. The program
// must already be in use, since glUniform acts on the current one. unit comes in as the first free
// texture unit and leaves past the last one bound.
void GlDevice::Impl::ApplyMaterial(Program& p, const Material* m, int& unit, const SceneView& view, bool skipMainTex) {
  // Defaults first: uniforms keep old values across draws otherwise.
  auto setF = [&](const char* n, float v) {
    if (GLint l = p.Loc(n); l >= 0) glUniform1f(l, v);
  };
  auto setV = [&](std::string_view n, const Vector4& v) {
    if (GLint l = p.Loc(n); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
  };
  setV("_Color", {1, 1, 1, 1});
  setV("_Emission", {0, 0, 0, 0});
  setF("_RimPower", 3.0f);
  setF("_RimStrength", 1.0f);
  setF("_Intensity", 1.0f);
  setF("_Soft", 0.0f);
  setF("u_HasMainTex", 0.0f);
  for (const auto& [n, v] : view.globals) setV(n, v);
  if (!m) return;
  for (const auto& [n, v] : m->floats())
    if (GLint l = p.Loc(n); l >= 0) glUniform1f(l, v);
  for (const auto& [n, v] : m->vectors()) setV(n, v);
  for (const auto& [n, v] : m->matrices())
    if (GLint l = p.Loc(n); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, &v[0][0]);
  for (const auto& [n, t] : m->textures()) {
    if (skipMainTex && n == "_MainTex") continue;
    GLint l = p.Loc(n);
    if (l < 0) continue;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, TextureFor(t));
    glUniform1i(l, unit++);
    ++stats->textureBinds;
    if (n == "_MainTex") setF("u_HasMainTex", 1.0f);
    char texelSize[96];
    std::snprintf(texelSize, sizeof texelSize, "%s_TexelSize", n.c_str());
    // A 256 by 128 texture gives (1/256, 1/128, 256, 128), so a shader can step by whole texels
    // without knowing the size.
    if (GLint ts = p.Loc(texelSize); ts >= 0)
      glUniform4f(ts, 1.0f / static_cast<float>(t->width()), 1.0f / static_cast<float>(t->height()),
                  static_cast<float>(t->width()), static_cast<float>(t->height()));
  }
}

GlDevice::GlDevice() : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.es = !epoxy_is_desktop_gl();
  d.stats = &stats_;
  glGenBuffers(1, &d.instanceVbo);
  glGenVertexArrays(1, &d.emptyVao);

  // Particles: world-space position 3, uv 2, colour 4; normal and model come from constants.
  glGenVertexArrays(1, &d.dynamicVao);
  glGenBuffers(1, &d.dynamicVbo);
  glBindVertexArray(d.dynamicVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.dynamicVbo);
  // Nine packed floats make 36 bytes, with uv at byte 12 and colour at byte 20; the vertices
  // handed over in dynamicVertices must have this layout.
  const GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));

  glGenVertexArrays(1, &d.overlayVao);
  glGenBuffers(1, &d.overlayVbo);
  glBindVertexArray(d.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
  // The pointers below expect OverlayVertex to begin with eight packed floats, read as groups of
  // 2, 2 and 4. Reordering its fields means changing these offsets too.
  const GLsizei ostride = sizeof(OverlayVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ostride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ostride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ostride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // One opaque white texel, used where there is no image, so a shader that multiplies by its
  // texture leaves the colour unchanged.
  glGenTextures(1, &d.whiteTex);
  glBindTexture(GL_TEXTURE_2D, d.whiteTex);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &d.shadowTex);
  glBindTexture(GL_TEXTURE_2D, d.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Nearest filtering, as OpenGL ES 3.0 can't filter a depth texture linearly when it is read as
  // plain values.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &d.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTex, 0);
  // This framebuffer has no colour attachment, so drawing and reading of colour are switched off;
  // desktop GL 3.3 would otherwise call it incomplete.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Frees the cached objects and then the fixed ones. sceneDepthTex is left out, because it only
// borrows a texture that belongs to an entry in targets.
GlDevice::~GlDevice() {
  Impl& d = *impl_;
  for (auto& passes : d.programs)
    for (Program& p : passes)
      if (p.id) glDeleteProgram(p.id);
  for (auto& [k, m] : d.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [k, t] : d.targets) {
    glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteTextures(1, &t.depth);
  }
  for (auto& [k, i] : d.images) glDeleteTextures(1, &i.tex);
  for (auto& [k, t] : d.textures) glDeleteTextures(1, &t.tex);
  GLuint vaos[3] = {d.dynamicVao, d.overlayVao, d.emptyVao};
  glDeleteVertexArrays(3, vaos);
  GLuint bufs[3] = {d.instanceVbo, d.dynamicVbo, d.overlayVbo};
  glDeleteBuffers(3, bufs);
  glDeleteFramebuffers(1, &d.shadowFbo);
  GLuint texs[2] = {d.shadowTex, d.whiteTex};
  glDeleteTextures(2, texs);
}

std::string GlDevice::description() const {
  // glGetString returns null on an error, and a std::string can't be built from null, hence the
  // "?" below.
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(v ? v : "?") + " (" + (r ? r : "?") + ")";
}

// Runs each pass of each shader through ProgramFor, so the good programs are ready before the
// first draw, and returns one message per failing pass.
std::vector<std::string> GlDevice::BuildAllShaders() {
  std::vector<std::string> failures;
  for (const Shader& shader : Shader::All())
    for (int pass = 0; pass < shader.passCount(); ++pass) {
      std::string error;
      if (!impl_->ProgramFor(shader, pass, &error))
        failures.push_back(error.empty() ? shader.name + "#" + std::to_string(pass) + ": no sources" : error);
    }
  return failures;
}

void GlDevice::BeginFrame() {
  GraphicsDevice::BeginFrame();
  Impl& d = *impl_;
  ++d.frame;
  // Until a scene in this frame asks for its depth, Blit finds no depth texture to bind.
  d.sceneDepthTex = 0;
  // Meshes not drawn for a while are freed now and then (uploaded again if they come back).
  if (d.frame % 120 == 0) {
    for (auto it = d.meshes.begin(); it != d.meshes.end();) {
      // Checked every 120 frames, so removal comes somewhat late: a mesh last drawn in frame 100
      // is freed in frame 720, but one last drawn in frame 120 is then exactly 600 frames old and
      // stays until 840.
      if (d.frame - it->second.lastUsedFrame > kMeshKeepFrames) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = d.meshes.erase(it);
      } else {
        ++it;
      }
    }
    // Images go by ownership and not by age: the texture is dropped once no shared_ptr holds its
    // image.
    std::erase_if(d.images, [](auto& kv) {
      if (!kv.second.source.expired()) return false;
      glDeleteTextures(1, &kv.second.tex);
      return true;
    });
  }
}

// Builds the framebuffer and its textures and files them under a new handle, which is written into
// rt. The Depth format gets no colour but does get depth; other formats get depth only when
// depth() is above 0. Depth is a texture so that later passes can sample it. Call DestroyTarget
// before creating the same rt again, since the old handle is overwritten.
void GlDevice::CreateTarget(RenderTexture& rt) {
  Impl& d = *impl_;
  GpuTarget t;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (rt.format() != RenderTextureFormat::Depth) {
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    bool hdr = rt.format() == RenderTextureFormat::DefaultHDR;
    glTexImage2D(GL_TEXTURE_2D, 0, hdr ? GL_RGBA16F : GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA,
                 hdr ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  }
  if (rt.depth() > 0 || rt.format() == RenderTextureFormat::Depth) {
    glGenTextures(1, &t.depth);
    glBindTexture(GL_TEXTURE_2D, t.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, rt.width(), rt.height(), 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Debug::LogWarningOnce("gl-fbo", "render", "render texture framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rt.device = this;
  rt.deviceHandle = d.nextHandle++;
  d.targets[rt.deviceHandle] = t;
}

void GlDevice::DestroyTarget(RenderTexture& rt) {
  Impl& d = *impl_;
  // A target of another device, or one already destroyed, is left alone, so a second call does
  // nothing.
  if (rt.device != this) return;
  auto it = d.targets.find(rt.deviceHandle);
  if (it != d.targets.end()) {
    glDeleteFramebuffers(1, &it->second.fbo);
    if (it->second.color) glDeleteTextures(1, &it->second.color);
    if (it->second.depth) glDeleteTextures(1, &it->second.depth);
    d.targets.erase(it);
  }
  rt.device = nullptr;
  rt.deviceHandle = 0;
}

// Draws the leading Shadow items into the shadow map as the light sees them, then the items after
// them into target. The caller must put the Shadow items first, because the split is made at the
// first item of another pass; without shadows they are skipped. Items sharing a shader are best
// kept together, as the per-shader uniforms are sent again at each change of shader.
void GlDevice::RenderScene(RenderTexture& target, const SceneView& view, std::span<const DrawItem> items) {
  Impl& d = *impl_;
  Matrix4x4 viewProj = view.projection * view.view;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // triangles are clockwise seen from the front
  glDisable(GL_SCISSOR_TEST);

  // Draws one item with the program in use. Dynamic vertices take priority over a mesh and are
  // drawn once, being in world space already; a mesh is drawn once for each matrix in instances.
  auto draw = [&](Program& p, const DrawItem& item) {
    int tris = item.triangleCount();
    if (!item.dynamicVertices.empty()) {
      glBindVertexArray(d.dynamicVao);
      glBindBuffer(GL_ARRAY_BUFFER, d.dynamicVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(item.dynamicVertices.size_bytes()),
                   item.dynamicVertices.data(), GL_STREAM_DRAW);
      // Constant inputs for the whole draw: a normal along -z, and an identity model matrix in
      // slots 6 to 9. They take effect because the particle vertex array leaves those attributes
      // disabled.
      glVertexAttrib3f(1, 0, 0, -1);
      const Matrix4x4 id(1.0f);
      for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(6 + c, &id[static_cast<int>(c)][0]);
      if (GLint l = p.Loc("u_Skinned"); l >= 0) glUniform1i(l, 0);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(item.dynamicVertices.size()));
      ++stats_.drawCalls;
      stats_.triangles += tris;
      return;
    }
    // Comes before the bindings below, because an upload changes both the bound array buffer and
    // the bound vertex array.
    GpuMesh* g = d.MeshFor(*item.mesh);
    auto [first, count] = g->submeshes[static_cast<size_t>(item.submesh)];
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(item.instances.size_bytes()), item.instances.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(g->vao);
    const bool skinned = !item.skin.empty();
    if (GLint l = p.Loc("u_Skinned"); l >= 0) glUniform1i(l, skinned ? 1 : 0);
    if (skinned)
      if (GLint l = p.Loc("u_Bones[0]"); l >= 0)
        glUniformMatrix4fv(l, static_cast<GLsizei>(item.skin.size()), GL_FALSE, &item.skin[0][0][0]);
    // The start is given in bytes: a submesh that begins at index 6 starts at byte 24.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(first * sizeof(uint32_t)),
                            static_cast<GLsizei>(item.instances.size()));
    ++stats_.drawCalls;
    stats_.triangles += tris * static_cast<int>(item.instances.size());
  };

  // Shadow map from the light: the shadow items come first.
  bool shadows = view.hasLight && view.shadows;
  size_t colourStart = 0;
  while (colourStart < items.size() && items[colourStart].pass == DrawPass::Shadow) ++colourStart;
  if (shadows) {
    static const Shader* depth = Shader::Find("ShadowDepth");
    Program* sp = depth ? d.ProgramFor(*depth, 0) : nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // glClear obeys the depth mask, which an earlier Blit or overlay leaves off, so it has to be
    // on for the clear to work.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light, more on steep surfaces, so that lit
    // surfaces don't shadow themselves.
    glPolygonOffset(1.5f, 2.0f);
    glDisable(GL_CULL_FACE);  // thin parts and the floor's underside still cast
    if (sp) {
      glUseProgram(sp->id);
      glUniformMatrix4fv(sp->Loc("u_ViewProj"), 1, GL_FALSE, &view.lightViewProjection[0][0]);
      glUniformMatrix4fv(sp->Loc("u_LightViewProj"), 1, GL_FALSE, &view.lightViewProjection[0][0]);
      for (const DrawItem& item : items.first(colourStart))
        if (item.mesh) draw(*sp, item);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
  }

  d.BindTarget(target);
  Color bg = view.background;
  // Off-screen targets hold linear colour, while for the screen u_OutputGamma is 1 and shaders are
  // told to encode. The clear bypasses the shaders, so the background is converted here, and only
  // off screen.
  if (!target.isScreen()) bg = Color(ToLinear(bg.r), ToLinear(bg.g), ToLinear(bg.b), bg.a);
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Vector3 lightColor(ToLinear(view.lightColor.r), ToLinear(view.lightColor.g), ToLinear(view.lightColor.b));
  const Shader* lastShader = nullptr;
  Program* p = nullptr;
  for (const DrawItem& item : items.subspan(colourStart)) {
    if (!item.material) continue;
    const Shader& shader = item.material->shader();
    // lastShader changes even when the program can't be had. p then stays null, and the following
    // items of that shader are skipped by the check further down without another lookup.
    if (&shader != lastShader) {
      lastShader = &shader;
      p = d.ProgramFor(shader, 0);
      if (!p) continue;
      glUseProgram(p->id);
      d.ApplyBlend(p->blend, shader.zWrite);
      glUniformMatrix4fv(p->Loc("u_ViewProj"), 1, GL_FALSE, &viewProj[0][0]);
      glUniformMatrix4fv(p->Loc("u_LightViewProj"), 1, GL_FALSE, &view.lightViewProjection[0][0]);
      glUniform3f(p->Loc("u_CameraPos"), view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
      glUniform1f(p->Loc("u_HasLight"), view.hasLight ? 1.0f : 0.0f);
      glUniform3f(p->Loc("u_LightDir"), view.lightDirection.x, view.lightDirection.y, view.lightDirection.z);
      glUniform3f(p->Loc("u_LightColor"), lightColor.x, lightColor.y, lightColor.z);
      glUniform3f(p->Loc("u_Ambient"), view.ambient.r, view.ambient.g, view.ambient.b);
      glUniform3f(p->Loc("u_Rim"), view.rim.r, view.rim.g, view.rim.b);
      glUniform1f(p->Loc("u_Shadows"), shadows ? 1.0f : 0.0f);
      glUniform1f(p->Loc("u_ShadowStrength"), view.shadowStrength);
      glUniform1f(p->Loc("u_ShadowBias"), view.shadowBias);
      glUniform2f(p->Loc("u_ShadowTexel"), 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
      glUniform1f(p->Loc("u_OutputGamma"), target.isScreen() ? 1.0f : 0.0f);
      if (GLint l = p->Loc("u_ShadowMap"); l >= 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.shadowTex);
        glUniform1i(l, 0);
        ++stats_.textureBinds;
      }
    }
    if (!p) continue;
    // Unit 0 belongs to the shadow map, which is bound only when the shader changes; a material
    // texture placed there would replace it for the items that follow.
    int unit = 1;
    d.ApplyMaterial(*p, item.material, unit, view);
    if (!item.mesh && item.dynamicVertices.empty()) continue;
    draw(*p, item);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);

  // Keeps this target's depth for later passes. A target without a depth texture stores 0, which
  // Blit takes as nothing to bind.
  if (view.depthTexture) {
    auto it = d.targets.find(target.deviceHandle);
    if (it != d.targets.end()) d.sceneDepthTex = it->second.depth;
  }
}

// Runs one full-screen pass into dst. A program that failed to build or isn't marked fullScreen is
// replaced by the plain Blit program, as this method supplies no vertices for an ordinary shader.
// src may be null for a pass that needs no source image.
void GlDevice::Blit(RenderTexture* src, RenderTexture& dst, const Material* material, int pass, const SceneView& view) {
  Impl& d = *impl_;
  static const Shader* blit = Shader::Find("Blit");
  const Shader& shader = material ? material->shader() : *blit;
  Program* p = d.ProgramFor(shader, pass);
  if (!p || !p->fullScreen) p = d.ProgramFor(*blit, 0);
  if (!p) return;
  d.BindTarget(dst);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(p->id);
  d.ApplyBlend(p->blend, false);
  // There is no shadow map to keep a unit for, so counting starts at 0 and textures take units in
  // turn: the source, the scene depth, then the material's.
  int unit = 0;
  if (src) {
    if (GLint l = p->Loc("_MainTex"); l >= 0) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, d.TextureFor(src));
      glUniform1i(l, unit++);
      ++stats_.textureBinds;
    }
    if (GLint l = p->Loc("_MainTex_TexelSize"); l >= 0)
      glUniform4f(l, 1.0f / static_cast<float>(src->width()), 1.0f / static_cast<float>(src->height()),
                  static_cast<float>(src->width()), static_cast<float>(src->height()));
  }
  if (GLint l = p->Loc("_CameraDepthTexture"); l >= 0 && d.sceneDepthTex) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, d.sceneDepthTex);
    glUniform1i(l, unit++);
    ++stats_.textureBinds;
  }
  d.ApplyMaterial(*p, material, unit, view, /*skipMainTex=*/true);  // the source wins
  glUniform1f(p->Loc("u_OutputGamma"), dst.isScreen() ? 1.0f : 0.0f);
  // A single triangle without vertex data, so the vertex shader has to make its three corners from
  // the vertex index. A core profile refuses to draw with no vertex array bound, hence the empty
  // one.
  glBindVertexArray(d.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.postPasses;
  stats_.triangles += 1;
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Draws the batches in queue order without a depth test, so later ones cover earlier ones. The
// batches share one vertex buffer, which is refilled before each draw, and an empty batch costs no
// draw call.
void GlDevice::DrawOverlay(RenderTexture& target, const OverlayQueue& overlay) {
  Impl& d = *impl_;
  if (overlay.batches().empty()) return;
  static const Shader* overlayShader = Shader::Find("Overlay");
  Program* p = overlayShader ? d.ProgramFor(*overlayShader, 0) : nullptr;
  if (!p) return;
  d.BindTarget(target);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(p->id);
  d.ApplyBlend(BlendMode::Alpha, false);
  glUniform2f(p->Loc("u_Screen"), static_cast<float>(target.width()), static_cast<float>(target.height()));
  glUniform1i(p->Loc("u_Image"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(d.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
  for (const OverlayBatch& b : overlay.batches()) {
    if (b.vertices.empty()) continue;
    GLuint tex = d.whiteTex;
    if (b.image && b.image->width > 0 && b.image->height > 0) {
      GpuImage& g = d.images[b.image.get()];
      if (!g.tex) glGenTextures(1, &g.tex);
      // Uploads when the entry is new, when the image has a new version, or when another image has
      // taken the address of a dead one. In that last case the old weak pointer locks to null,
      // which differs from b.image even if the versions happen to match.
      if (g.source.lock() != b.image || g.version != b.image->version) {
        g.source = b.image;
        g.version = b.image->version;
        glBindTexture(GL_TEXTURE_2D, g.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.image->width, b.image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     b.image->rgba.data());
        GLint f = b.image->linearFilter ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      }
      tex = g.tex;
      ++stats_.textureBinds;
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    // A clipW of 0 or less means no clipping. glScissor measures from the lower-left corner of the
    // target, in its pixels.
    if (b.clipW > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(b.clipX, b.clipY, b.clipW, b.clipH);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(OverlayVertex)), b.vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(b.vertices.size() / 3);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Returns four bytes per pixel with rows from the bottom up, so a 3 by 2 target gives 24 bytes,
// starting at its lower-left pixel. The call waits until the GPU has finished drawing to the
// target.
std::vector<uint8_t> GlDevice::ReadPixels(RenderTexture& target) {
  std::vector<uint8_t> px(static_cast<size_t>(target.width()) * static_cast<size_t>(target.height()) * 4);
  impl_->BindTarget(target);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

// Copies the screen target into a window of dw by dh pixels, scaled to fit with its shape kept and
// black bars around it. A 1280 by 720 screen in a 1000 by 1000 window gets scale 0.78125, which
// makes it 1000 by 563 at x 0, y 218. An unknown target or an empty window is skipped, and
// swapping the window's buffers is not done here.
void GlDevice::Present(RenderTexture& screen, int dw, int dh) {
  Impl& d = *impl_;
  auto it = d.targets.find(screen.deviceHandle);
  if (it == d.targets.end() || dw <= 0 || dh <= 0) return;
  float scale = std::min(static_cast<float>(dw) / static_cast<float>(screen.width()),
                         static_cast<float>(dh) / static_cast<float>(screen.height()));
  int w = static_cast<int>(std::lround(static_cast<float>(screen.width()) * scale));
  int h = static_cast<int>(std::lround(static_cast<float>(screen.height()) * scale));
  int x = (dw - w) / 2, y = (dh - h) / 2;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  // The scissor test would limit both the clear and the copy to the last overlay rectangle or
  // other leftover region, so it goes off first.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.fbo);
  glBlitFramebuffer(0, 0, screen.width(), screen.height(), x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
