/*
 * Keeps each renderer's material slots and answers the render system's per-frame question of what
 * to draw and where. Enabling registers the renderer and disabling takes it out, while destroying
 * only drops it from the system's count. Gather then runs for registered renderers and reuses the
 * mesh filter and world bounds found earlier until what they came from changes.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    owned_.push_back(false);
  } else {
    materials_[0] = std::move(m);
    owned_[0] = false;
  }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  materials_ = std::move(m);
  owned_.assign(materials_.size(), false);
}

Material* Renderer::material() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  // The slot is replaced by a copy, so other renderers keep the shared one. An opaque draw with
  // its own copy no longer merges with its former neighbours, because merging compares material
  // pointers.
  if (!owned_[0]) {
    materials_[0] = std::make_shared<Material>(*materials_[0]);
    owned_[0] = true;
  }
  return materials_[0].get();
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (materials_[i] && !owned_[i]) {
      materials_[i] = std::make_shared<Material>(*materials_[i]);
      owned_[i] = true;
    }
    out.push_back(materials_[i].get());
  }
  return out;
}

const Material* Renderer::MaterialForSubmesh(int submesh) const {
  if (materials_.empty()) return nullptr;
  // With two materials, submesh 5 takes material 1; a negative submesh takes material 0.
  size_t i = std::min(static_cast<size_t>(submesh < 0 ? 0 : submesh), materials_.size() - 1);
  return materials_[i].get();
}

void Renderer::OnEnable() { world().System<RenderSystem>().Register(this); }
void Renderer::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}
void Renderer::OnDestroy() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Forget(this);
}

void MeshRenderer::OnEnable() {
  filter_ = GetComponent<MeshFilter>();
  componentsAtLookup_ = gameObject().components().size();
  Renderer::OnEnable();
}

bool MeshRenderer::Gather(RendererDraw& out) {
  MeshFilter* filter = filter_.get();
  // The component count stands in for a change notice, so an object without a filter costs one
  // comparison a frame instead of a search.
  if (!filter && gameObject().components().size() != componentsAtLookup_) {
    filter_ = filter = GetComponent<MeshFilter>();
    componentsAtLookup_ = gameObject().components().size();
  }
  const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
  if (!mesh || mesh->empty()) return false;
  const Transform& t = transform();
  const Matrix4x4& model = t.localToWorldMatrix();
  // Scenery never moves: its bounds are computed once.
  if (mesh != boundsMesh_ || mesh->version() != boundsMeshVersion_ || t.version() != boundsTransformVersion_) {
    bounds_ = TransformBounds(mesh->bounds(), model);
    boundsMesh_ = mesh;
    boundsMeshVersion_ = mesh->version();
    boundsTransformVersion_ = t.version();
  }
  out.mesh = mesh;
  // Points at the transform's own matrix; the render system copies it while gathering.
  out.model = &model;
  out.skin = {};
  out.bounds = bounds_;
  return true;
}

}  // namespace engine
