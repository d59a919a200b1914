#pragma once
// GraphicsDevice: what the render system asks of a backend. Two exist: the OpenGL one that a
// window installs, and the headless recorder (the default) that keeps the same calls with
// their sizes so passes and statistics are testable without a GPU.
#include <memory>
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
};

// One draw: a mesh's submesh with one material, for each instance matrix (instanced when
// there are several), or a skinned mesh with its bone matrices.
struct DrawItem {
  std::shared_ptr<const Mesh> mesh;  // null with dynamicVertices
  int submesh = 0;
  const Material* material = nullptr;
  std::vector<Matrix4x4> instances;
  const std::vector<Matrix4x4>* skin = nullptr;  // bone matrices, or null
  bool castShadows = true;
  // Particles: a triangle list of world-space (position, uv, colour) vertices, 9 floats each.
  std::vector<float> dynamicVertices;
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
  // Global shader vectors and floats.
  std::vector<std::pair<std::string, Vector4>> globals;
};

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  virtual bool headless() const = 0;

  virtual void BeginFrame() { stats_ = {}; }
  virtual void EndFrame() {}
  virtual void CreateTarget(RenderTexture& rt) = 0;
  virtual void DestroyTarget(RenderTexture& rt) = 0;
  // Draws the items (opaque ones first, as given) into target, clearing it first.
  virtual void RenderScene(RenderTexture& target, const SceneView& view, const std::vector<DrawItem>& items) = 0;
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
