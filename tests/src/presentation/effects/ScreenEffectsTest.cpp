// The screen and material effects on the headless device: the bloom's pyramid and passes, the
// values handed to the shaders, the depth components and the debug keys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "src/presentation/DebugToggles.h"
#include "src/presentation/DepthEffects.h"
#include "src/presentation/HVBloomEffect.h"
#include "src/presentation/worldRevealObject.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using Blit = HeadlessDevice::BlitRecord;

// Runs one bloom step on a source of the given size, outside the frame, and returns its blits.
struct BloomRun {
  test::TestWorld tw;
  HVBloomEffect* bloom = nullptr;
  RenderSystem& rs() { return tw->System<RenderSystem>(); }

  // There is no Camera component and no frame is stepped: Step calls the effect directly, so the
  // blits it returns are the bloom's alone.
  BloomRun() {
    bloom = tw->CreateObject("Camera")->AddComponent<HVBloomEffect>();
    bloom->bloomShader = Shader::Find("Bloom");
  }
  std::vector<Blit> Step(int width, int height) {
    RenderTexture* src = RenderTexture::GetTemporary(width, height, 0, RenderTextureFormat::DefaultHDR);
    RenderTexture* dst = RenderTexture::GetTemporary(width, height, 0, RenderTextureFormat::DefaultHDR);
    // The device's record also holds the blits of earlier calls, so the count taken here marks
    // where this step's own begin.
    const size_t before = rs().headlessDevice()->blits().size();
    // Read after the source and destination are taken, so those two are in both counts and only
    // the bloom's own textures can make a difference.
    const int inUse = rs().temporariesInUse();
    bloom->OnPostRender(*src, *dst);
    EXPECT_EQ(rs().temporariesInUse(), inUse) << "every level goes back to the pool in the same step";
    // A slot left set would point at a texture that the pool may already have handed to someone
    // else.
    for (RenderTexture* slot : bloom->levels()) EXPECT_EQ(slot, nullptr);
    std::vector<Blit> blits(rs().headlessDevice()->blits().begin() + static_cast<long>(before),
                            rs().headlessDevice()->blits().end());
    RenderTexture::ReleaseTemporary(src);
    RenderTexture::ReleaseTemporary(dst);
    return blits;
  }
};

TEST(Bloom, ThePyramidStopsAtTwoPixelsAndComesBackUpThroughEveryLevel) {
  struct Case {
    const char* name;
    int height, iterations;
    bool debug;
    std::vector<int> levelHeights;  // the downsampled levels, largest first
  };
  // Each level is half the one above, rounded down, and the pyramid ends before a height below 2
  // or when the iterations run out. From 7 comes 3, and the next would be 1, so one level remains.
  // From 1080 the ninth level is 2, so 10 and 16 iterations give the same result.
  const Case cases[] = {
      {"7 high: only the first level", 7, 16, false, {3}},
      {"8 high: a second level of 2", 8, 16, false, {4, 2}},
      {"1080 high: 9 levels whatever the iterations", 1080, 16, false, {540, 270, 135, 67, 33, 16, 8, 4, 2}},
      {"1080 high at 10 iterations", 1080, 10, false, {540, 270, 135, 67, 33, 16, 8, 4, 2}},
      {"1080 high at 3 iterations", 1080, 3, false, {540, 270, 135}},
      {"one iteration: no down or up passes", 1080, 1, false, {540}},
      {"debug shows the bloom alone", 1080, 2, true, {540, 270}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BloomRun run;
    run.bloom->iterations = c.iterations;
    run.bloom->debug = c.debug;
    const std::vector<Blit> blits = run.Step(640, c.height);
    const size_t levels = c.levelHeights.size();
    // One blit into each level, one back up onto each level but the smallest, and the final one. A
    // height of 8 gives 2 + 1 + 1 = 4, and nine levels give 18.
    ASSERT_EQ(blits.size(), levels + (levels - 1) + 1);
    // Down: the prefilter into the first level, then one box-down pass per further level.
    for (size_t i = 0; i < levels; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(blits[i].pass, i == 0 ? HVBloomEffect::BoxDownPrefilterPass : HVBloomEffect::BoxDownPass);
      EXPECT_EQ(blits[i].dstHeight, c.levelHeights[i]);
      EXPECT_EQ(blits[i].shader, "Bloom");
    }
    EXPECT_EQ(blits[0].dstWidth, 320);
    // Up: from the smallest level onto each larger one.
    for (size_t k = 0; k + 1 < levels; ++k) {
      const Blit& up = blits[levels + k];
      SCOPED_TRACE(levels + k);
      EXPECT_EQ(up.pass, HVBloomEffect::BoxUpPass);
      EXPECT_EQ(up.srcHeight, c.levelHeights[levels - 1 - k]);
      EXPECT_EQ(up.dstHeight, c.levelHeights[levels - 2 - k]);
    }
    const Blit& last = blits.back();
    // Debug changes only this last pass. Either way it reads the largest level and writes at the
    // full height.
    EXPECT_EQ(last.pass, c.debug ? HVBloomEffect::DebugBloomPass : HVBloomEffect::ApplyBloomPass);
    EXPECT_EQ(last.srcHeight, c.levelHeights[0]);
    EXPECT_EQ(last.dstHeight, c.height);
  }
}

TEST(Bloom, FilterAndIntensityReachTheMaterial) {
  struct Case {
    float threshold, softThreshold, intensity;
    Vector4 filter;
    float linearIntensity;
  };
  // With knee = threshold * softThreshold, the filter is (threshold, threshold - knee, 2 * knee,
  // 0.25 / (knee + 0.00001)). For 1 and 0.5 the knee is 0.5, which gives (1, 0.5, 1, 0.25 /
  // 0.50001). The small term keeps the division finite when the knee is 0. The intensity goes from
  // gamma to linear by the sRGB curve: for 2, ((2 + 0.055) / 1.055) ^ 2.4 is about 4.954.
  const Case cases[] = {
      {2, 0, 1, {2, 2, 0, 0.25f / 0.00001f}, 1},  // no knee
      {1, 0.5f, 0.5f, {1, 0.5f, 1, 0.25f / 0.50001f}, 0.2140411f},
      {1.5f, 1, 2, {1.5f, 0, 3, 0.25f / 1.50001f}, 4.9538f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.softThreshold);
    BloomRun run;
    EXPECT_EQ(run.bloom->material(), nullptr);  // made on the first step
    run.bloom->threshold = c.threshold;
    run.bloom->softThreshold = c.softThreshold;
    run.bloom->intensity = c.intensity;
    run.Step(64, 64);
    const Material* m = run.bloom->material();
    ASSERT_NE(m, nullptr);
    const Vector4 f = m->GetVector("_Filter");
    // The tolerance grows with the expected value because the last component reaches 25000 in the
    // first case, where floats lie much further apart than 1e-6. The constant part serves the
    // components that are 0.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f[i], c.filter[i], std::fabs(c.filter[i]) * 1e-5f + 1e-6f) << i;
    EXPECT_NEAR(m->GetFloat("_Intensity"), c.linearIntensity, 1e-4f);
  }
}

TEST(Bloom, WithoutItsShaderTheImagePassesThrough) {
  BloomRun run;
  run.bloom->bloomShader = nullptr;
  const std::vector<Blit> blits = run.Step(64, 64);
  // Doing nothing would leave the destination unfilled, so one plain copy is still required.
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].shader, "");
  EXPECT_EQ(run.bloom->material(), nullptr);
}

// The game's chain on the camera: fog, then a six-level bloom, into the screen.
TEST(Bloom, TheChainCreatesNoTextureAfterItsFirstFrameAndCountsItsPasses) {
  test::TestWorld tw;
  GameObject* camObj = tw->CreateObject("Camera");
  auto* cam = camObj->AddComponent<Camera>();
  // The fog is added before the bloom, and the effects are expected to run in that order, as the
  // first and last blits show at the end.
  auto* fog = camObj->AddComponent<VerticalFog>();
  fog->camera = cam;
  fog->material = std::make_shared<Material>("HeightFog");
  auto* bloom = camObj->AddComponent<HVBloomEffect>();
  bloom->bloomShader = Shader::Find("Bloom");
  bloom->iterations = 6;
  auto& rs = tw->System<RenderSystem>();
  tw.Step();
  // The first frame may fill the pool. From here on the count must stand still, or the chain would
  // be creating textures during play.
  const int created = rs.temporariesCreated();
  tw.Step(20);  // past the pool's keep time: nothing is freed and made again
  EXPECT_EQ(rs.temporariesCreated(), created);
  EXPECT_EQ(rs.temporariesInUse(), 0);
  EXPECT_TRUE(cam->depthTextureMode & kDepthTextureDepth);
  // 1 fog pass; bloom: 6 down, 5 up, 1 apply.
  EXPECT_EQ(rs.stats().postPasses, 13);
  // The fog's output and six levels at once (the scene's target went back after the fog).
  EXPECT_EQ(rs.stats().temporariesPeak, 7);
  const auto& blits = rs.headlessDevice()->blits();
  ASSERT_FALSE(blits.empty());
  EXPECT_EQ(blits.front().shader, "HeightFog");
  EXPECT_TRUE(blits.back().dstIsScreen);
}

TEST(DepthEffects, TheFrustumPassWithoutAMaterialCopiesTheImage) {
  test::TestWorld tw;
  GameObject* camObj = tw->CreateObject("Camera");
  camObj->AddComponent<Camera>();
  // The material is left unset. The single blit has to go to the screen, since this pass stands
  // between the scene's image and the display.
  camObj->AddComponent<EnableDepthMapAndPassFrustum>();
  tw.Step();
  const auto& blits = tw->System<RenderSystem>().headlessDevice()->blits();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].shader, "");
  EXPECT_TRUE(blits[0].dstIsScreen);
  EXPECT_EQ(blits[0].srcWidth, 1080);
}

TEST(DepthEffects, CornerRaysReachTheNearPlaneCornersWithAForwardComponentOfOne) {
  test::TestWorld tw;
  GameObject* camObj = tw->CreateObject("Camera");
  // Turned about two axes and moved off the origin, so a mix-up of axes or a forgotten rotation
  // cannot cancel out.
  camObj->transform().SetPositionAndRotation({2, 3, -4}, Euler(20, 35, 0));
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50;
  cam->nearClipPlane = 0.5f;
  auto* pass = camObj->AddComponent<EnableDepthMapAndPassFrustum>();
  pass->mat = std::make_shared<Material>("FrustumSky");
  tw.Step();
  const Matrix4x4 rays = pass->mat->GetMatrix("_FrustumDir");
  EXPECT_EQ(rays, EnableDepthMapAndPassFrustum::FrustumCornerRays(*cam));
  // Each row times near is the corner of the near plane, which projects onto the screen's corner.
  const Vector2 corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    // The matrix is indexed column first, so one row is gathered across the columns. Its fourth
    // entry is 0 because the ray is a direction, not a point.
    const Vector3 ray(rays[0][row], rays[1][row], rays[2][row]);
    EXPECT_EQ(rays[3][row], 0.0f);
    // With a forward component of one, ray times view depth lands on the plane at that depth. A
    // normalized ray would fall short of it towards the corners.
    EXPECT_NEAR(Dot(ray, cam->transform().forward()), 1.0f, 1e-5f);
    const Vector3 viewport = cam->WorldToViewportPoint(cam->transform().position() + ray * cam->nearClipPlane);
    EXPECT_NEAR(viewport.x, corners[row].x, 1e-4f);
    EXPECT_NEAR(viewport.y, corners[row].y, 1e-4f);
  }
}

TEST(DepthEffects, TheFogsInverseViewProjectionRebuildsAPointFromItsDepth) {
  test::TestWorld tw;
  GameObject* camObj = tw->CreateObject("Camera");
  camObj->transform().SetPositionAndRotation({1, 3, -5}, Euler(9, -12, 0));
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50;
  cam->depthTextureMode = kDepthTextureDepthNormals;
  auto* fog = camObj->AddComponent<VerticalFog>();
  fog->camera = cam;
  fog->material = std::make_shared<Material>("HeightFog");
  tw.Step();
  EXPECT_EQ(cam->depthTextureMode, kDepthTextureDepth | kDepthTextureDepthNormals);  // added, not replaced
  const Matrix4x4 inverse = fog->material->GetMatrix("_Matrix_Inv_VP");
  // The camera has not moved since the step, so the matrix built here is the one whose inverse the
  // fog handed over.
  const Matrix4x4 viewProjection = cam->projectionMatrix() * cam->worldToCameraMatrix();
  for (const Vector3 point : {Vector3(0, 0, 20), Vector3(-6, 0.5f, 60), Vector3(10, 8, 140)}) {
    SCOPED_TRACE(point.z);
    // What the depth texture holds for the point, and where on the screen.
    const Vector4 clip = viewProjection * Vector4(point, 1);
    const Vector3 ndc = Vector3(clip) / clip.w;
    // Depth and screen position are stored in 0 to 1, while the divided clip space runs from -1 to
    // 1: an ndc.z of 0.5 is stored as 0.75, and 0.75 * 2 - 1 gives 0.5 back.
    const float depth = ndc.z * 0.5f + 0.5f;
    const Vector2 uv(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f);
    // The shader's reconstruction.
    const Vector4 back = inverse * Vector4(uv.x * 2 - 1, uv.y * 2 - 1, depth * 2 - 1, 1);
    // The allowed error grows with distance, from 0.04 at z = 20 to 0.28 at z = 140, because
    // perspective depth squeezes far points into a small part of the range.
    EXPECT_NEAR(Distance(Vector3(back) / back.w, point), 0.0f, 0.002f * point.z);
  }
  // The eye, at clip (0, 0, 1, 0) up to scale.
  const Vector4 eye = inverse * Vector4(0, 0, 1, 0);
  EXPECT_NEAR(Distance(Vector3(eye) / eye.w, cam->transform().position()), 0.0f, 1e-3f);
}

TEST(DepthEffects, EnableDepthMapTurnsTheDepthTextureOn) {
  test::TestWorld tw;
  GameObject* camObj = tw->CreateObject("Camera");
  auto* cam = camObj->AddComponent<Camera>();
  camObj->AddComponent<EnableDepthMap>();
  // Adding the component changes nothing yet; the mode is set during the first frame.
  EXPECT_EQ(cam->depthTextureMode, kDepthTextureNone);
  tw.Step();
  EXPECT_EQ(cam->depthTextureMode, kDepthTextureDepth);
  ASSERT_EQ(tw->System<RenderSystem>().headlessDevice()->scenes().size(), 1u);
  // That same first frame already has its depth texture, so the mode must be set before the camera
  // renders.
  EXPECT_TRUE(tw->System<RenderSystem>().headlessDevice()->scenes()[0].depthTexture);
}

TEST(Reveal, TheObjectsPositionIsTheGlobalPlayerPos) {
  test::TestWorld tw;
  GameObject* go = tw->CreateObject("Player");
  go->AddComponent<worldRevealObject>();
  go->transform().SetPosition({4, 1, 9});
  tw.Step();
  EXPECT_EQ(Shader::GetGlobalVector("_PlayerPos"), Vector4(4, 1, 9, 0));
  // Moved a second time to show that the global is written again as the object moves, not just
  // once at the start.
  go->transform().SetPosition({-2, 0, 30});
  tw.Step();
  EXPECT_EQ(Shader::GetGlobalVector("_PlayerPos"), Vector4(-2, 0, 30, 0));
}

TEST(DebugKeys, FAndRFlipTheirMaterialFloatsAndOneAndTwoFireTheTriggers) {
  test::TestWorld tw;
  GameObject* go = tw->CreateObject("Effects");
  auto mat = std::make_shared<Material>("HeightFog");
  mat->SetFloat("_Sharpennoise", 1);
  // Both toggles share one material, so the checks after each key also show that it leaves the
  // other key's float alone.
  go->AddComponent<ToggleDistortion>()->mat = mat;
  go->AddComponent<ToggleNoise>()->mat = mat;
  auto* animator = go->AddComponent<Animator>();
  go->AddComponent<animationController>()->anim = animator;
  GameObject* bare = tw->CreateObject("Bare");  // without a material or animator a key does nothing
  bare->AddComponent<ToggleDistortion>();
  bare->AddComponent<animationController>();

  // Distortion was never set, so it starts at 0 and goes to 1, then back to 0 with the second
  // press. The noise float starts at 1, so its single press takes it to 0.
  tw.PressKey(Key::F);
  EXPECT_EQ(mat->GetFloat("_Enabledistortion"), 1);
  EXPECT_EQ(mat->GetFloat("_Sharpennoise"), 1);
  tw.PressKey(Key::F);
  tw.PressKey(Key::R);
  EXPECT_EQ(mat->GetFloat("_Enabledistortion"), 0);
  EXPECT_EQ(mat->GetFloat("_Sharpennoise"), 0);
  tw.Step(3);  // held keys and quiet frames change nothing
  EXPECT_EQ(mat->GetFloat("_Sharpennoise"), 0);

  EXPECT_FALSE(animator->GetTrigger("activateTransition"));
  // Both keys go down in the same frame, and each must fire its own trigger, so one may not shut
  // out the other.
  tw.KeyDown(Key::Alpha1);
  tw.KeyDown(Key::Alpha2);
  tw.Step();
  EXPECT_TRUE(animator->GetTrigger("activateTransition"));
  EXPECT_TRUE(animator->GetTrigger("activateTransition_inv"));
}

}  // namespace
}  // namespace engine
