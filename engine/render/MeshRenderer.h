#pragma once
// Renderers: what the render system draws. A renderer registers with the render system while
// it is enabled and active; each frame the system asks it for its mesh, model matrix or bone
// matrices and world bounds (Gather), culls it and files its submeshes into the draw list.
//
// MeshRenderer draws the MeshFilter's mesh on the same object, one material per submesh (the
// last one repeats when there are fewer materials than submeshes).
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/geometry/Mesh.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix.h"
#include "engine/render/Material.h"

namespace engine {

class MeshFilter;

// One renderer's contribution to a frame. Lifetime: the pointers and spans point into the
// renderer and its mesh, valid until the renderer next changes or the frame ends.
struct RendererDraw {
  const Mesh* mesh = nullptr;
  const Matrix4x4* model = nullptr;    // mesh to world; null for a skinned mesh
  std::span<const Matrix4x4> skin;     // bone matrices (mesh to world through each bone)
  Bounds bounds;                       // world space, around every vertex as drawn
};

class Renderer : public Component {
 public:
  bool castShadows = true;
  bool receiveShadows = true;

  // Shared materials: edits reach every renderer that uses them.
  Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
  // This renderer's own copy of the first material, made on first call; null without one.
  Material* material();
  // Own copies of all materials.
  std::vector<Material*> materials();
  const Material* MaterialForSubmesh(int submesh) const;

  // This frame's mesh, placement and world bounds; false when there is nothing to draw.
  virtual bool Gather(RendererDraw& out) = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderSystem;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
  bool counted_ = false;  // in the render system's count of existing renderers
};

class MeshRenderer : public Renderer {
 public:
  bool Gather(RendererDraw& out) override;
  void OnEnable() override;

 private:
  // Found when enabled, not searched for every frame: looked up again only when the object's
  // components changed while there is none.
  Ref<MeshFilter> filter_;
  size_t componentsAtLookup_ = 0;
  // World bounds as last computed, and what they were computed from.
  Bounds bounds_;
  const Mesh* boundsMesh_ = nullptr;
  uint64_t boundsMeshVersion_ = 0;
  uint32_t boundsTransformVersion_ = 0;
};

}  // namespace engine
