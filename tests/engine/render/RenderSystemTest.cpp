/*
 * Exercises rendering without a real GPU, through a headless device that records what it was asked
 * to do. The tests follow a frame from its inputs to that record: pooled temporary textures,
 * shared and per-renderer materials, the draw list with its grouping, sorting and culling, then
 * the post-render passes and the overlay. Most of them place objects in a fresh test world and
 * either call BuildDrawList directly or step the world and read the device's counters. Pool
 * contents, shader globals and the log are state of the world, so a test starts from its own.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/geometry/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// Mesh and material are passed as shared pointers and set as shared, so boxes made with the same
// pair can end up in one instanced draw. The renderer is returned for tests that go on to change
// or disable it.
MeshRenderer* AddBox(World& w, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat, Vector3 pos) {
  GameObject* go = w.CreateObject("Box");
  go->transform().SetPosition(pos);
  go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(mat);
  return r;
}

TEST(TemporaryTextures, ReleasedTextureIsReusedForTheSameSizeAndFreedWhenIdle) {
  test::TestWorld tw;
  auto& rs = tw->System<RenderSystem>();
  RenderTexture* a = RenderTexture::GetTemporary(256, 128);
  RenderTexture* held = RenderTexture::GetTemporary(256, 128);
  EXPECT_NE(a, held);  // in use: never handed out twice
  RenderTexture::ReleaseTemporary(a);
  // This texture and the HDR one below are never released, so they stay in use and cannot be among
  // the targets freed at the end.
  EXPECT_NE(RenderTexture::GetTemporary(128, 256), a);  // other size
  EXPECT_NE(RenderTexture::GetTemporary(256, 128, 0, RenderTextureFormat::DefaultHDR), a);  // other format
  EXPECT_EQ(RenderTexture::GetTemporary(256, 128), a);
  RenderTexture::ReleaseTemporary(a);
  tw.Step();
  EXPECT_EQ(RenderTexture::GetTemporary(256, 128), a);  // across frames too
  RenderTexture::ReleaseTemporary(a);
  // At this point a is back in the pool but still allocated, while three others are held. Only a
  // may be freed by idling, hence the expected drop of exactly one.
  int before = rs.headlessDevice()->targetsAlive();
  // Steps past the number of frames the pool keeps an idle texture.
  tw.Step(RenderSystem::kPoolKeepFrames + 2);
  EXPECT_EQ(rs.headlessDevice()->targetsAlive(), before - 1);
}

TEST(Materials, InstanceChangesDoNotReachOtherRenderers) {
  test::TestWorld tw;
  auto mesh = CreateBoxMesh();
  auto shared = std::make_shared<Material>("Lit");
  shared->SetColor(Color::White());
  MeshRenderer* a = AddBox(tw.world(), mesh, shared, {0, 0, 0});
  MeshRenderer* b = AddBox(tw.world(), mesh, shared, {1, 0, 0});
  // The first call to material() gives the renderer its own copy and later calls return that same
  // copy. Code that wants to change the look of all sharers has to go through the shared material
  // instead.
  Material* own = a->material();
  ASSERT_NE(own, shared.get());
  EXPECT_EQ(a->material(), own);  // copied once
  own->SetColor("_Color", Color::Black());
  own->SetFloat("_Glow", 2);
  EXPECT_EQ(a->material()->GetColor("_Color"), Color::Black());
  EXPECT_EQ(b->sharedMaterial()->GetColor("_Color"), Color::White());
  // A property that was never set reads as 0, so this shows that the write of 2 stayed in the
  // copy.
  EXPECT_EQ(shared->GetFloat("_Glow"), 0);
  // The shared material still reaches the renderers that did not take a copy.
  shared->SetColor(Color::Red());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::Red());
  EXPECT_EQ(a->material()->color(), Color::Black());
}

TEST(DrawList, GroupsByMeshAndMaterialIntoInstancedDraws) {
  test::TestWorld tw;
  GameObject* camObj = tw->CreateObject("Cam");
  camObj->transform().SetPosition({5.5f, 1, -20});  // every box in view
  auto* cam = camObj->AddComponent<Camera>();
  auto box = CreateBoxMesh(), ball = CreateSphereMesh(1);
  auto red = std::make_shared<Material>("Lit"), blue = std::make_shared<Material>("Lit");
  auto glass = std::make_shared<Material>("Transparent");
  for (int i = 0; i < 12; ++i) {
    // Odd i takes red and even i blue, which makes 6 boxes of each; with the 12 balls below that
    // is the 24 opaque instances expected later.
    AddBox(tw.world(), box, i % 2 ? red : blue, {static_cast<float>(i), 0, 5});
    AddBox(tw.world(), ball, red, {static_cast<float>(i), 2, 5});
  }
  AddBox(tw.world(), box, glass, {0, 0, 9});
  AddBox(tw.world(), box, glass, {0, 0, 3});
  // Would add a sixth group, ball with blue, if disabled renderers were not left out.
  MeshRenderer* hidden = AddBox(tw.world(), ball, blue, {0, 0, 2});
  hidden->SetEnabled(false);

  std::span<const DrawItem> items = tw->System<RenderSystem>().BuildDrawList(*cam);
  ASSERT_EQ(items.size(), 5u);  // box×red, box×blue, ball×red, then the two transparent ones
  int instances = 0;
  for (size_t i = 0; i < 3; ++i) instances += static_cast<int>(items[i].instances.size());
  EXPECT_EQ(instances, 24);
  // Transparent draws come last, far to near.
  EXPECT_EQ(items[3].material, glass.get());
  // Element [3][2] is the z translation of the instance matrix. The camera stands at z = -20, so
  // the box at z = 9 is farther than the one at 3 and has to be drawn first for blending. The two
  // share mesh and material yet remain separate items, which keeps that order.
  EXPECT_GT(items[3].instances[0][3][2], items[4].instances[0][3][2]);
}

TEST(DrawList, CullsToTheViewAndCastsShadowsFromTheLightsVolume) {
  test::TestWorld tw;
  auto* cam = tw->CreateObject("Cam")->AddComponent<Camera>();
  cam->farClipPlane = 100;
  GameObject* sun = tw->CreateObject("Sun");
  sun->transform().SetRotation(Euler(90, 0, 0));  // straight down
  sun->AddComponent<Light>()->shadowDistance = 30;
  auto box = CreateBoxMesh();
  auto lit = std::make_shared<Material>("Lit"), glow = std::make_shared<Material>("Unlit");
  struct Case {
    const char* name;
    Vector3 at;
    const std::shared_ptr<Material>* material;
    int colour, shadow;  // draws expected of it
  };
  // The camera sits at the origin and looks along +z. The second case is the telling one: a box at
  // z = -3 is out of view, yet its shadow can fall into it, so casters must not be culled with the
  // camera's volume.
  const Case cases[] = {
      {"ahead", {0, 0, 10}, &lit, 1, 1},
      {"behind, under the shadowed stretch of the view", {0, 0, -3}, &lit, 0, 1},
      {"far beside, outside both", {60, 0, 10}, &lit, 0, 0},
      {"beyond the far plane, outside the shadow distance", {0, 0, 150}, &lit, 0, 0},
      {"ahead, a shader that casts nothing", {1, 0, 12}, &glow, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshRenderer* r = AddBox(tw.world(), box, *c.material, c.at);
    int colour = 0, shadow = 0;
    // Sums instances rather than items, since one item can hold several objects.
    for (const DrawItem& item : tw->System<RenderSystem>().BuildDrawList(*cam))
      (item.pass == DrawPass::Shadow ? shadow : colour) += static_cast<int>(item.instances.size());
    EXPECT_EQ(colour, c.colour);
    EXPECT_EQ(shadow, c.shadow);
    // Taken out of the world so that the next case counts just its own box.
    r->gameObject().SetActive(false);
  }
}

TEST(DrawList, ASkinnedFigureIsCulledByWhereItsBonesAre) {
  test::TestWorld tw;
  auto* cam = tw->CreateObject("Cam")->AddComponent<Camera>();
  GameObject* figure = tw->CreateObject("Figure");
  figure->transform().SetPosition({0, 0, 10});
  // The bone starts at its parent's position, z = 10, so the figure is in view at first.
  GameObject* bone = tw->CreateObject("Arm", &figure->transform());
  auto* skinned = figure->AddComponent<SkinnedMeshRenderer>();
  skinned->sharedMesh = CreateBoxMesh();
  skinned->bones = {Ref<GameObject>(bone)};
  skinned->SetSharedMaterial(std::make_shared<Material>("Unlit"));
  auto& rs = tw->System<RenderSystem>();
  EXPECT_EQ(rs.BuildDrawList(*cam).size(), 1u);
  // The figure's own transform stays at z = 10, in front of the camera. An empty list therefore
  // proves that the bounds come from the bones and not from the object.
  bone->transform().SetPosition({0, 0, -10});  // the part flew behind the camera
  EXPECT_EQ(rs.BuildDrawList(*cam).size(), 0u);
  figure->transform().SetPosition({0, 0, -20});  // the body follows; the part comes into view
  // Set after the figure was moved, because moving a parent carries its children along and would
  // displace the bone again.
  bone->transform().SetPosition({0, 0, 5});
  EXPECT_EQ(rs.BuildDrawList(*cam).size(), 1u);
}

// Copies the image through two half-size targets, like a small bloom.
class HalvingPass : public Component {
 public:
  // Shrinks the image with shader pass 0 and enlarges it with pass 3. The half-size target goes
  // back to the pool before returning, so the next pass in the chain can take the same one.
  void OnPostRender(RenderTexture& src, RenderTexture& dst) override {
    RenderTexture* half = RenderTexture::GetTemporary(src.width() / 2, src.height() / 2, 0, src.format());
    Graphics::Blit(&src, half, &material, 0);
    Graphics::Blit(half, &dst, &material, 3);
    RenderTexture::ReleaseTemporary(half);
  }
  Material material{Shader::Find("Bloom")};
};

TEST(PostRender, PassesRunInOrderIntoTheScreenAndReuseThePool) {
  test::TestWorld tw;
  GameObject* camObj = tw->CreateObject("Cam");
  auto* cam = camObj->AddComponent<Camera>();
  cam->depthTextureMode = kDepthTextureDepth;
  camObj->AddComponent<HalvingPass>();
  camObj->AddComponent<HalvingPass>();
  auto& rs = tw->System<RenderSystem>();
  // Lets the pool fill before the count is taken; allocations in these first frames are expected.
  tw.Step(2);
  const HeadlessDevice& dev = *rs.headlessDevice();
  int created = dev.targetsCreated();
  tw.Step(3);
  EXPECT_EQ(dev.targetsCreated(), created);  // steady state allocates nothing

  // One scene after five steps: the record holds the last frame, not the whole run. The same goes
  // for the four blits, two for each of the two passes.
  ASSERT_EQ(dev.scenes().size(), 1u);
  EXPECT_FALSE(dev.scenes()[0].toScreen);  // the scene goes to a temporary for the passes
  EXPECT_TRUE(dev.scenes()[0].depthTexture);
  const auto& b = dev.blits();
  ASSERT_EQ(b.size(), 4u);
  struct Expect {
    int srcW, srcH, dstW, dstH, pass;
    bool screen;
  };
  // Down to half size and up again, twice. Only the last blit may hit the screen; the first
  // HalvingPass has to leave its result in a temporary that the second one reads.
  const Expect want[] = {{1080, 1920, 540, 960, 0, false},
                         {540, 960, 1080, 1920, 3, false},
                         {1080, 1920, 540, 960, 0, false},
                         {540, 960, 1080, 1920, 3, true}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b[i].srcWidth, want[i].srcW);
    EXPECT_EQ(b[i].srcHeight, want[i].srcH);
    EXPECT_EQ(b[i].dstWidth, want[i].dstW);
    EXPECT_EQ(b[i].dstHeight, want[i].dstH);
    EXPECT_EQ(b[i].pass, want[i].pass);
    EXPECT_EQ(b[i].dstIsScreen, want[i].screen);
    EXPECT_EQ(b[i].shader, "Bloom");
  }
}

TEST(Render, OverlayIsDrawnOnceAndCleared) {
  test::TestWorld tw;
  auto& rs = tw->System<RenderSystem>();
  OverlayBatch& batch = rs.overlay().Batch(nullptr);
  // Six vertices are two triangles, the number the statistics must report below.
  batch.vertices.resize(6, OverlayVertex{0, 0, 0, 0, 1, 1, 1, 1});
  tw.Step();
  EXPECT_EQ(rs.headlessDevice()->overlayBatches(), 1);
  // The list is emptied once drawn, so the batch reference taken above must not be used after the
  // step.
  EXPECT_TRUE(rs.overlay().batches().empty());
  EXPECT_EQ(rs.stats().triangles, 2);
}

TEST(Render, GlobalShaderVectorsBelongToTheWorld) {
  Vector4 pos(1, 2, 3, 0);
  {
    test::TestWorld tw;
    Shader::SetGlobalVector("_PlayerPos", pos);
    EXPECT_EQ(Shader::GetGlobalVector("_PlayerPos"), pos);
    tw.Step();
    EXPECT_EQ(tw->System<RenderSystem>().currentView().globals.size(), 1u);
  }
  // The first world is gone by now. The setter is static, but its values live with the world, so
  // the new one reads zero.
  test::TestWorld fresh;
  EXPECT_EQ(Shader::GetGlobalVector("_PlayerPos"), Vector4(0));
}

TEST(Render, UnknownShaderLogsOnceAndFallsBackToLit) {
  test::TestWorld tw;
  Material a("NoSuchShader"), b("NoSuchShader");
  EXPECT_EQ(a.shader().name, "Lit");
  int warnings = 0;
  // Both materials name the same missing shader, and each matching line adds 1, so a warning per
  // material would give 2.
  for (const auto& line : tw.LogLines()) warnings += line.find("NoSuchShader") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace engine
