#pragma once
// GraphicsDevice: what the render system asks of a backend. Two exist: the OpenGL one that a
// window installs, and the headless recorder (the default) that keeps the same calls with
// their sizes so passes and statistics are testable without a GPU.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/Overlay.h"

namespace engine {

class Material;
class RenderTexture;
class Texture;

struct DrawStats {
  int drawCalls = 0;
  int triangles = 0;
  int textureBinds = 0;
  int renderTextures = 0;  // alive at the end of the frame
  int postPasses = 0;      // full-screen passes (blits)
  int temporariesPeak = 0;  // temporary render textures in use at once, at the frame's peak
};

// The pass a draw belongs to. The draw list is sorted by pass: the light's shadow map first,
// then opaque draws (front to back is not needed: by shader and material, so state changes
// are few), then transparent ones far to near.
enum class DrawPass : uint8_t { Shadow, Opaque, Transparent };

// A particle vertex: world-space position, uv, colour.
struct DynamicVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

// One draw: a mesh's submesh with one material, for each instance matrix (instanced when
// there are several), or a skinned mesh with its bone matrices, or a list of particle
// triangles. Lifetime: the pointers and spans point into the render system's per-frame
// storage and the renderers' own data; they are valid during the RenderScene call they are
// handed to (and until the next BuildDrawList), never later.
struct DrawItem {
  DrawPass pass = DrawPass::Opaque;
  const Mesh* mesh = nullptr;  // null with dynamicVertices
  int submesh = 0;
  const Material* material = nullptr;  // null in the shadow pass: depth needs none
  std::span<const Matrix4x4> instances;
  std::span<const Matrix4x4> skin;  // bone matrices of a skinned mesh, else empty
  std::span<const DynamicVertex> dynamicVertices;  // a triangle list
  // Triangles of one instance.
  int triangleCount() const;
};

struct SceneView {
  Matrix4x4 view{1.0f};
  Matrix4x4 projection{1.0f};
  Vector3 cameraPosition{0, 0, 0};
  Color background = Color::Black();
  bool depthTexture = false;
  // The light: direction it shines along, colour × intensity, ambient, rim.
  bool hasLight = false;
  Vector3 lightDirection{0, -1, 0};
  Color lightColor = Color::White();
  Color ambient = Color(0.2f, 0.2f, 0.2f);
  Color rim = Color::Black();
  bool shadows = false;
  float shadowStrength = 0.8f;
  float shadowBias = 0.002f;
  Matrix4x4 lightViewProjection{1.0f};
  // Global shader vectors and floats (the render system's, valid for the frame).
  std::span<const std::pair<std::string, Vector4>> globals;
};

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  virtual bool headless() const = 0;

  virtual void BeginFrame() { stats_ = {}; }
  virtual void EndFrame() {}
  virtual void CreateTarget(RenderTexture& rt) = 0;
  virtual void DestroyTarget(RenderTexture& rt) = 0;
  // Clears target and draws the items, sorted by pass as the render system builds them:
  // shadow items into the light's depth map (when view.shadows), then the others into target.
  // Every item is one draw call, instanced or not.
  virtual void RenderScene(RenderTexture& target, const SceneView& view, std::span<const DrawItem> items) = 0;
  virtual void Blit(RenderTexture* src, RenderTexture& dst, const Material* material, int pass,
                    const SceneView& view) = 0;
  virtual void DrawOverlay(RenderTexture& target, const OverlayQueue& overlay) = 0;
  // RGBA8 rows bottom to top of a target (the screen after a frame); empty when unsupported.
  virtual std::vector<uint8_t> ReadPixels(RenderTexture& target) = 0;

  const DrawStats& stats() const { return stats_; }

 protected:
  DrawStats stats_;
};

}  // namespace engine
