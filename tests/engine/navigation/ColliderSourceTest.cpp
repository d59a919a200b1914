/*
 * Checks that physics colliders feed navigation mesh building. For each shape a static pad is
 * created with its top at y = 0, collider sources are added to the navigation system, a surface is
 * built, and a point just above the pad is sampled. Solid shapes must give ground near y = 0; a
 * trigger of the same size as the box must give none.
 */
#include <gtest/gtest.h>

#include "engine/navigation/ColliderNavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

enum class Kind { Box, TriggerBox, Capsule, Mesh };
struct ColliderCase {
  const char* name;
  Kind kind;
  bool walkable;
};

class ColliderSourceTest : public ::testing::TestWithParam<ColliderCase> {};

// Each shape's top face lies at y = 0 around the origin.
TEST_P(ColliderSourceTest, StaticSolidCollidersBecomeWalkableGround) {
  test::TestWorld tw;
  GameObject* pad = tw->CreateObject("pad");
  pad->SetStatic(true);
  switch (GetParam().kind) {
    case Kind::Box:
    case Kind::TriggerBox: {
      auto* box = pad->AddComponent<BoxCollider>();
      box->SetSize({10, 1, 10});
      box->SetCenter({0, -0.5f, 0});
      box->SetIsTrigger(GetParam().kind == Kind::TriggerBox);
      break;
    }
    case Kind::Capsule: {
      // The capsule is 10 high and centred on its object, so lowering the object by 5 puts the top
      // at 0.
      pad->transform().SetPosition({0, -5, 0});
      auto* cap = pad->AddComponent<CapsuleCollider>();
      cap->SetRadius(4);
      cap->SetHeight(10);
      break;
    }
    case Kind::Mesh: {
      // Borrows the navigation box builder for its triangles. Its vertices are a flat list of x,
      // y, z values, so they are regrouped in threes for the mesh.
      NavMeshGeometry g;
      g.AddBox({0, -0.5f, 0}, {10, 1, 10}, Matrix4x4(1.0f));
      auto mesh = std::make_shared<Mesh>();
      std::vector<Vector3> v;
      for (size_t i = 0; i < g.vertices.size(); i += 3) v.emplace_back(g.vertices[i], g.vertices[i + 1], g.vertices[i + 2]);
      mesh->SetVertices(std::move(v));
      mesh->SetTriangles(std::vector<uint32_t>(g.triangles.begin(), g.triangles.end()), 0);
      pad->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
      break;
    }
  }
  auto& nav = tw->System<NavigationSystem>();
  // Added before the build below, so that the pad's collider can be among what it gathers.
  AddColliderNavMeshSources(nav);
  const bool built = tw->CreateObject("surface")->AddComponent<NavMeshSurface>()->BuildNavMesh();
  EXPECT_EQ(built, GetParam().walkable);
  Vector3 hit;
  EXPECT_EQ(nav.SamplePosition({1, 0.3f, 1}, 0.5f, &hit), GetParam().walkable);
  // Without walkable ground the sample fails, and hit holds no result to check.
  if (GetParam().walkable) {
    EXPECT_NEAR(hit.y, 0.0f, 0.15f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ColliderSourceTest,
                         ::testing::Values(ColliderCase{"Box", Kind::Box, true},
                                           ColliderCase{"TriggerBox", Kind::TriggerBox, false},
                                           ColliderCase{"Capsule", Kind::Capsule, true},
                                           ColliderCase{"ConvexMesh", Kind::Mesh, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
