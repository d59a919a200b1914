#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/geometry/Primitives.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// A little figure: a body with an arm and a hand below it, and a glowing blade in the hand.
struct Figure : ::testing::Test {
  test::TestWorld tw;
  std::shared_ptr<Material> skin = std::make_shared<Material>("Lit"), glow = std::make_shared<Material>("Unlit");
  GameObject* root = nullptr;
  GameObject* arm = nullptr;
  GameObject* hand = nullptr;
  Camera* camera = nullptr;

  GameObject* Part(const char* name, GameObject* parent, Vector3 at, const std::shared_ptr<Material>& m) {
    GameObject* go = tw->CreateObject(name, &parent->transform());
    go->transform().SetLocalPosition(at);
    go->AddComponent<MeshFilter>()->SetSharedMesh(CreateBoxMesh({0.2f, 0.4f, 0.2f}));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return go;
  }
  void SetUp() override {
    GameObject* cam = tw->CreateObject("Cam");
    cam->transform().SetPosition({0, 1, -6});
    camera = cam->AddComponent<Camera>();
    tw->CreateObject("Sun")->AddComponent<Light>()->transform().SetRotation(Euler(50, 30, 0));
    root = tw->CreateObject("Figure");
    root->transform().SetPosition({0.5f, 0, 0});
    root->transform().SetLocalScale(Vector3(1.5f));
    Part("Body", root, {0, 1, 0}, skin);
    arm = Part("Arm", root, {0.4f, 1.2f, 0}, skin);
    hand = Part("Hand", arm, {0, -0.4f, 0}, skin);
    Part("Blade", hand, {0, 0, 0.5f}, glow);
  }
  // Where a vertex of a part's own mesh ends up as drawn by the merged renderer.
  Vector3 Drawn(const SkinnedMeshRenderer& merged, size_t vertex) {
    const Mesh& m = *merged.sharedMesh;
    int bone = m.boneWeights()[vertex].index[0];
    return MultiplyPoint3x4(const_cast<SkinnedMeshRenderer&>(merged).ComputeSkinMatrices()[static_cast<size_t>(bone)],
                            m.vertices()[vertex]);
  }
};

TEST_F(Figure, MergesIntoOneSkinnedMeshWithASubmeshPerMaterialAndPartsAsBones) {
  SkinnedMeshRenderer* merged = MergeIntoSkinnedMesh(*root);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->bones.size(), 4u);
  ASSERT_EQ(merged->sharedMesh->subMeshCount(), 2);
  EXPECT_EQ(merged->MaterialForSubmesh(0), skin.get());
  EXPECT_EQ(merged->MaterialForSubmesh(1), glow.get());
  // Every vertex is drawn where its part drew it.
  const Mesh& box = *hand->GetComponent<MeshFilter>()->sharedMesh();
  const size_t perPart = box.vertices().size();
  for (size_t i = 0; i < perPart; ++i)
    EXPECT_TRUE(Equal(Drawn(*merged, 2 * perPart + i), hand->transform().TransformPoint(box.vertices()[i]))) << i;
  // The parts stay, with their shapes, and stop drawing themselves.
  tw.Step();
  EXPECT_EQ(hand->GetComponent<MeshRenderer>(), nullptr);
  EXPECT_NE(hand->GetComponent<MeshFilter>(), nullptr);
  // Two colour draws (one per material) and one shadow draw (the glow casts none).
  std::span<const DrawItem> items = tw->System<RenderSystem>().BuildDrawList(*camera);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].pass, DrawPass::Shadow);
}

TEST_F(Figure, AMergedPartStillMovesWithItsBone) {
  SkinnedMeshRenderer* merged = MergeIntoSkinnedMesh(*root);
  ASSERT_NE(merged, nullptr);
  arm->transform().SetLocalRotation(Euler(0, 0, 90));
  const Mesh& box = *hand->GetComponent<MeshFilter>()->sharedMesh();
  const size_t perPart = box.vertices().size();
  EXPECT_TRUE(Equal(Drawn(*merged, 2 * perPart), hand->transform().TransformPoint(box.vertices()[0])));
}

TEST_F(Figure, PartsKeptApartAndScenerySplitIntoANonStaticChild) {
  MeshRenderer* apart = MergeIntoMesh(*hand, "HandMesh");  // the hand and its blade, rigid
  ASSERT_NE(apart, nullptr);
  EXPECT_FALSE(apart->gameObject().isStatic());  // navigation keeps gathering the parts only
  GameObject* keep[] = {hand};
  SkinnedMeshRenderer* merged = MergeIntoSkinnedMesh(*root, keep);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->bones.size(), 2u);  // body and arm
  EXPECT_EQ(merged->sharedMesh->subMeshCount(), 1);
  EXPECT_EQ(apart->GetComponent<MeshFilter>()->sharedMesh()->subMeshCount(), 2);
  // A rigid merge draws every vertex where it was.
  const Mesh& merged2 = *apart->GetComponent<MeshFilter>()->sharedMesh();
  const Mesh& box = *hand->GetComponent<MeshFilter>()->sharedMesh();
  EXPECT_TRUE(Equal(apart->transform().TransformPoint(merged2.vertices()[0]), hand->transform().TransformPoint(box.vertices()[0])));
  EXPECT_FALSE(hand->GetComponent<MeshRenderer>()->enabled());  // off at once, gone at the frame's end
}

}  // namespace
}  // namespace engine
