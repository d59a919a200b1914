/*
 * Bakes the drawn parts under a figure into a single mesh that can be cut while the figure itself
 * stays as it is. Each part is placed in the root's space and assigned a submesh by its first
 * material and whether it hangs from the head or an arm. The result goes on an inactive child of
 * the root, with its cutting settings taken from the look.
 */
#include "content/templates/SlicedDouble.h"

#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "content/templates/LowPoly.h"
#include "engine/core/World.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/slicing/MeshCutting.h"

using namespace engine;

namespace content {

namespace {

// Under the head or an arm (weapons and gloves included).
bool InUpperBody(const Transform& part, const Transform& root) {
  // Stops before the root, so a figure whose own name is "Head" does not make every part upper
  // body.
  for (const Transform* t = &part; t && t != &root; t = t->parent()) {
    const std::string_view n = t->gameObject().name();
    if (n == "Head" || n == "ArmL" || n == "ArmR") return true;
  }
  return false;
}

}  // namespace

GameObject* AddSlicedDouble(World& world, GameObject& figure, const SliceLook& look) {
  Transform& root = figure.transform();
  const Quaternion rootTurn = Inverse(root.rotation());
  // Submesh by (material, upper body), numbered in the order they first appear.
  std::map<std::pair<const Material*, bool>, int> submeshOf;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<MeshPiece> pieces;
  for (MeshFilter* filter : figure.GetComponentsInChildren<MeshFilter>()) {
    auto* renderer = filter->GetComponent<MeshRenderer>();
    if (!renderer || !filter->sharedMesh() || renderer->sharedMaterials().empty()) continue;
    const std::shared_ptr<Material>& material = renderer->sharedMaterials()[0];
    const bool upper = InUpperBody(filter->transform(), root);
    // The index is the material list's size before the push below, so submesh n draws with
    // materials[n]. Torso then head sharing one material get 0 and 1.
    auto [it, added] = submeshOf.try_emplace({material.get(), upper}, static_cast<int>(materials.size()));
    if (added) {
      auto own = material;
      if (upper) {
        // A copy, since the rim set on the shared material would also show on the living figure.
        own = std::make_shared<Material>(*material);
        own->SetFloat("_RimStrength", 1.0f);
      }
      materials.push_back(std::move(own));
    }
    const Transform& part = filter->transform();
    pieces.push_back({filter->sharedMesh(), root.InverseTransformPoint(part.position()), rootTurn * part.rotation(),
                      Color::White(), it->second, part.lossyScale() / root.lossyScale()});
  }
  auto mesh = CombinedMesh((std::string(figure.name()) + "Sliced").c_str(), pieces);
  Vector3 pivot{0, 0, 0};
  if (look.pivotAtCentre) {
    pivot = mesh->bounds().center;
    std::vector<Vector3> moved = mesh->vertices();
    // Shifting the vertices back by the pivot cancels the child's offset: with a pivot at 0.9, a
    // vertex at 1.5 becomes 0.6 and still draws at 1.5.
    for (Vector3& v : moved) v -= pivot;
    mesh->SetVertices(std::move(moved));
  }

  GameObject* body = world.CreateObject(kSlicedDoubleName, &root);
  body->transform().SetLocalPosition(pivot);
  body->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  body->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(materials));
  auto* cutting = body->AddComponent<MeshCutting>();
  cutting->CutCascades = look.cutCascades;
  cutting->ExplodeForce = look.explodeForce;
  body->SetActive(false);
  return body;
}

}  // namespace content
