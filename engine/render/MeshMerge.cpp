/*
 * Joins the meshes under a root into one mesh so that they draw through a single renderer.
 * CollectParts walks the hierarchy, Merge bakes the parts into one space with a submesh per
 * material, and RetireRenderers then removes the old renderers. The skinned form makes each part a
 * bone, so parts can still move; the plain form freezes their pose at the time of the call.
 */
#include "engine/render/MeshMerge.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

namespace {

// Borrowed pointers: the mesh belongs to the object's MeshFilter, which stays in place while the
// parts are merged.
struct Part {
  GameObject* object;
  MeshRenderer* renderer;
  const Mesh* mesh;
};

void CollectParts(GameObject& go, std::span<GameObject* const> keepApart, std::vector<Part>& out) {
  // An inactive or kept-apart object ends the walk for its whole subtree. One that merely fails
  // the renderer test below is left out, but its children are still visited.
  if (!go.activeSelf() || std::find(keepApart.begin(), keepApart.end(), &go) != keepApart.end()) return;
  auto* renderer = go.GetComponent<MeshRenderer>();
  auto* filter = go.GetComponent<MeshFilter>();
  if (renderer && renderer->enabled() && renderer->castShadows && filter && filter->sharedMesh() &&
      !filter->sharedMesh()->empty())
    out.push_back({&go, renderer, filter->sharedMesh().get()});
  for (Transform* child : go.transform().children()) CollectParts(child->gameObject(), keepApart, out);
}

// Appends every part's vertices carried into the space of `space`, one submesh per material;
// bone i is part i when skinned.
std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts, const Transform& space, bool skinned,
                            std::vector<std::shared_ptr<Material>>& materials) {
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<Mesh::BoneWeight> weights;
  std::vector<std::vector<uint32_t>> submeshes;
  const Matrix4x4 toSpace = space.worldToLocalMatrix();
  for (size_t p = 0; p < parts.size(); ++p) {
    const Part& part = parts[p];
    const Mesh& mesh = *part.mesh;
    // Goes from part to world to target space. With no rotation or scale, a part at x = 12 under a
    // space at x = 10 has its vertices shifted by 2.
    const Matrix4x4 m = toSpace * part.object->transform().localToWorldMatrix();
    // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, the
    // normal direction (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    const auto& v = mesh.vertices();
    for (size_t i = 0; i < v.size(); ++i) {
      vertices.push_back(MultiplyPoint3x4(m, v[i]));
      // Missing normals and uvs are filled in so that all vertex arrays keep the same length.
      normals.push_back(i < mesh.normals().size() ? Normalize(normalMatrix * mesh.normals()[i]) : vec3::up);
      uvs.push_back(i < mesh.uv().size() ? mesh.uv()[i] : Vector2(0));
      // The device draws a mesh without colours white.
      colors.push_back(mesh.colors().size() == v.size() ? mesh.colors()[i] : Color::White());
      Mesh::BoneWeight w;
      // Only the first bone index is set; the other fields keep their defaults. The number is the
      // part's place in the list, so bones must later be added in that same order.
      w.index[0] = skinned ? static_cast<int>(p) : 0;
      weights.push_back(w);
    }
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const auto& tris = mesh.GetTriangles(s);
      if (tris.empty()) continue;
      // As MaterialForSubmesh picks it: the last material repeats; none draws the default.
      const auto& own = part.renderer->sharedMaterials();
      std::shared_ptr<Material> mat = own.empty() ? nullptr : own[std::min(static_cast<size_t>(s), own.size() - 1)];
      // Materials match by pointer, so equal-looking copies get separate submeshes, while parts
      // without a material share one null slot. Both lists grow together, which keeps slot i of
      // one paired with slot i of the other.
      size_t slot = static_cast<size_t>(std::find(materials.begin(), materials.end(), mat) - materials.begin());
      if (slot == materials.size()) {
        materials.push_back(mat);
        submeshes.emplace_back();
      }
      // Indices move past the vertices already added: if earlier parts brought 24, this part's
      // index 3 becomes 27.
      for (uint32_t index : tris) submeshes[slot].push_back(base + index);
    }
  }
  auto merged = std::make_shared<Mesh>();
  merged->name = "Merged";
  merged->SetVertices(std::move(vertices));
  merged->SetNormals(std::move(normals));
  merged->SetUVs(std::move(uvs));
  merged->SetColors(std::move(colors));
  if (skinned) merged->SetBoneWeights(std::move(weights));
  merged->SetSubMeshCount(static_cast<int>(submeshes.size()));
  for (size_t s = 0; s < submeshes.size(); ++s) merged->SetTriangles(std::move(submeshes[s]), static_cast<int>(s));
  return merged;
}

// The parts' renderers go; the parts stay.
void RetireRenderers(const std::vector<Part>& parts) {
  for (const Part& part : parts) {
    part.renderer->SetEnabled(false);
    Destroy(part.renderer);
  }
}

}  // namespace

SkinnedMeshRenderer* MergeIntoSkinnedMesh(GameObject& root, std::span<GameObject* const> keepApart) {
  std::vector<Part> parts;
  CollectParts(root, keepApart, parts);
  // Parts beyond the bone limit drop out here, before merging, so they are not retired and keep
  // drawing through their own renderers.
  if (parts.size() > static_cast<size_t>(SkinnedMeshRenderer::kMaxBones)) parts.resize(SkinnedMeshRenderer::kMaxBones);
  if (parts.empty()) return nullptr;
  std::vector<std::shared_ptr<Material>> materials;
  auto mesh = Merge(parts, root.transform(), /*skinned=*/true, materials);
  auto* skinned = root.AddComponent<SkinnedMeshRenderer>();
  skinned->sharedMesh = std::move(mesh);
  skinned->SetSharedMaterials(std::move(materials));
  skinned->rootBone = &root;
  for (const Part& part : parts) skinned->bones.emplace_back(part.object);
  // Comes after the bones are listed and while the parts still stand in the pose that Merge baked.
  skinned->BindCurrentPose();
  // Must follow Merge, which reads the materials from these renderers.
  RetireRenderers(parts);
  return skinned;
}

MeshRenderer* MergeIntoMesh(GameObject& root, const char* name, std::span<GameObject* const> keepApart) {
  std::vector<Part> parts;
  CollectParts(root, keepApart, parts);
  if (parts.empty()) return nullptr;
  GameObject* holder = root.world().CreateObject(name, &root.transform());
  holder->SetStatic(false);
  std::vector<std::shared_ptr<Material>> materials;
  // Vertices are baked relative to the new holder, so they follow it, and a part moved later no
  // longer moves its share of the mesh.
  holder->AddComponent<MeshFilter>()->SetSharedMesh(Merge(parts, holder->transform(), /*skinned=*/false, materials));
  auto* renderer = holder->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterials(std::move(materials));
  RetireRenderers(parts);
  return renderer;
}

}  // namespace engine
