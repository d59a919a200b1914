#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/World.h"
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
  size_t i = std::min(static_cast<size_t>(submesh < 0 ? 0 : submesh), materials_.size() - 1);
  return materials_[i].get();
}

void Renderer::OnEnable() { world().System<RenderSystem>().Register(this); }
void Renderer::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace engine
