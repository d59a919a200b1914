#pragma once
// Low-poly, flat-shaded mesh pieces for the authored templates.
#include <memory>
#include <span>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Mesh;
class Transform;
class World;
}  // namespace engine

namespace content {

// An axis-aligned box centred on the origin, one colour, flat normals.
std::shared_ptr<engine::Mesh> BoxMesh(const engine::Vector3& size, const engine::Color& color);
// A box whose top eases from endColor at both ends (along z) to color over `fade` units: strips
// laid end to end with different colours meet without a hard seam.
std::shared_ptr<engine::Mesh> StripMesh(const engine::Vector3& size, const engine::Color& color,
                                        const engine::Color& endColor, float fade);
// An upright cone (or pyramid with few sides) standing on the origin, flat-shaded; the tip
// colour lets hills fade into the sky and trees catch light at the top.
std::shared_ptr<engine::Mesh> ConeMesh(float radius, float height, int sides, const engine::Color& base,
                                       const engine::Color& tip);
// One piece of a combined mesh: a mesh scaled, turned and placed (in that order) in the
// combined mesh's space, its triangles in `submesh`. Vertices without colours of their own take
// `tint`.
struct MeshPiece {
  std::shared_ptr<engine::Mesh> mesh;
  engine::Vector3 at{0, 0, 0};
  engine::Quaternion rotation = engine::quat::identity;
  engine::Color tint = engine::Color::White();
  int submesh = 0;
  engine::Vector3 scale{1, 1, 1};
};
// The pieces as one mesh (things that never move apart: a crate tower, a hilt in its hand).
std::shared_ptr<engine::Mesh> CombinedMesh(const char* name, std::span<const MeshPiece> pieces);

// A static child object showing mesh at a local position.
engine::GameObject* AddMeshPart(engine::World& world, engine::Transform& parent, const char* name,
                                std::shared_ptr<engine::Mesh> mesh, const engine::Vector3& localPosition);

// For jointed figures: an empty joint that clips turn, and a moving box part hanging from one.
engine::Transform& AddJoint(engine::World& world, engine::Transform& parent, const char* name,
                            const engine::Vector3& localPosition);
engine::GameObject* AddFigurePart(engine::World& world, engine::Transform& joint, const char* name,
                                  const engine::Vector3& size, const engine::Color& color,
                                  const engine::Vector3& localPosition);

}  // namespace content
