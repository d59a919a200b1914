#pragma once
// MeshRenderer: draws the MeshFilter's mesh on the same object, one material per submesh
// (the last one repeats when there are fewer materials than submeshes).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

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

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
};

class MeshRenderer : public Renderer {};

}  // namespace engine
