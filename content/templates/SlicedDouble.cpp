#include "content/templates/SlicedDouble.h"

#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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
  for (const Transform* t = &part; t && t != &root; t = t->parent()) {
    const std::string_view n = t->gameObject().name();
    if (n == "Head" || n == "ArmL" || n == "ArmR") return true;
  }
  return false;
}

}  // namespace

GameObject* AddSlicedDouble(World& world, GameObject& figure, const SliceLook& look) {
  Transform& root = figure.transform();
  const Matrix4x4 toRoot = root.worldToLocalMatrix();
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<Color> c;
  // Submesh by (material, upper body), numbered in the order they first appear.
  std::map<std::pair<const Material*, bool>, int> submeshOf;
  std::vector<std::vector<uint32_t>> triangles;
  std::vector<std::shared_ptr<Material>> materials;
  for (MeshFilter* filter : figure.GetComponentsInChildren<MeshFilter>()) {
    auto* renderer = filter->GetComponent<MeshRenderer>();
    const Mesh* mesh = filter->sharedMesh().get();
    if (!renderer || !mesh || renderer->sharedMaterials().empty()) continue;
    const std::shared_ptr<Material>& material = renderer->sharedMaterials()[0];
    const bool upper = InUpperBody(filter->transform(), root);
    auto [it, added] = submeshOf.try_emplace({material.get(), upper}, static_cast<int>(triangles.size()));
    if (added) {
      triangles.emplace_back();
      auto own = material;
      if (upper) {
        own = std::make_shared<Material>(*material);
        own->SetFloat("_RimStrength", 1.0f);
      }
      materials.push_back(std::move(own));
    }
    const Matrix4x4 toDouble = toRoot * filter->transform().localToWorldMatrix();
    const uint32_t base = static_cast<uint32_t>(v.size());
    for (size_t i = 0; i < mesh->vertices().size(); ++i) {
      v.push_back(MultiplyPoint3x4(toDouble, mesh->vertices()[i]));
      n.push_back(Normalize(MultiplyVector(toDouble, i < mesh->normals().size() ? mesh->normals()[i] : Vector3(0))));
      uv.push_back(i < mesh->uv().size() ? mesh->uv()[i] : Vector2(0, 0));
      c.push_back(i < mesh->colors().size() ? mesh->colors()[i] : Color::White());
    }
    for (uint32_t t : mesh->triangles()) triangles[static_cast<size_t>(it->second)].push_back(base + t);
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::string(figure.name()) + "Sliced";
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetUVs(std::move(uv));
  mesh->SetColors(std::move(c));
  mesh->SetSubMeshCount(static_cast<int>(triangles.size()));
  for (size_t i = 0; i < triangles.size(); ++i) mesh->SetTriangles(std::move(triangles[i]), static_cast<int>(i));

  GameObject* body = world.CreateObject(kSlicedDoubleName, &root);
  body->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  body->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(materials));
  auto* cutting = body->AddComponent<MeshCutting>();
  cutting->CutCascades = look.cutCascades;
  cutting->ExplodeForce = look.explodeForce;
  body->SetActive(false);
  return body;
}

}  // namespace content
