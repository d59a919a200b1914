// Render cost on the CPU side: the demo frame, a crowd of meshes sharing a few materials, and the
// game's frame with its post effects (fog, then a six-level bloom) at the fifth level's busiest
// checkpoint, whole and the post-render chain alone; on the headless device and, when a display
// is present, on OpenGL.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "content/demos/Demos.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/geometry/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "src/presentation/HVBloomEffect.h"
#include "tests/support/BusiestCheckpoint.h"

using namespace engine;

namespace {

// A hidden window and context for the GL runs; null without a display.
struct GlContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlContext() {
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) context = SDL_GL_CreateContext(window);
  }
  ~GlContext() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  static GlContext& Get() {
    static GlContext c;
    return c;
  }
};

bool UseDevice(World& w, bool gl, benchmark::State& state) {
  if (!gl) return true;
  if (!GlContext::Get().context) {
    state.SkipWithError("no display for the GL device");
    return false;
  }
  w.System<RenderSystem>().SetDevice(std::make_unique<GlDevice>());
  return true;
}

void Report(benchmark::State& state, RenderSystem& rs) {
  state.counters["draw_calls"] = rs.stats().drawCalls;
  state.counters["triangles"] = rs.stats().triangles;
  state.counters["texture_binds"] = rs.stats().textureBinds;
}

void BM_DemoFrame(benchmark::State& state) {
  bool gl = state.range(0) != 0;
  WorldOptions o;
  o.quiet = true;
  World w(o);
  if (!UseDevice(w, gl, state)) return;
  w.SetSceneBuilder(content::BuildRenderDemo);
  w.LoadScene();
  for (int i = 0; i < 3; ++i) w.Frame(1.0f / 60.0f);
  for (auto _ : state) w.Frame(1.0f / 60.0f);
  Report(state, w.System<RenderSystem>());
  w.System<RenderSystem>().SetDevice(std::make_unique<HeadlessDevice>());
}
BENCHMARK(BM_DemoFrame)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 500 meshes (two shapes) sharing 10 materials must batch into at most 60 draw calls.
void BM_FiveHundredMeshes(benchmark::State& state) {
  bool gl = state.range(0) != 0;
  WorldOptions o;
  o.quiet = true;
  World w(o);
  if (!UseDevice(w, gl, state)) return;
  GameObject* cam = w.CreateObject("Cam");
  cam->transform().SetPosition({0, 20, -30});
  cam->transform().LookAt(Vector3(0, 0, 0));
  cam->AddComponent<Camera>();
  w.CreateObject("Sun")->AddComponent<Light>()->transform().SetRotation(Euler(50, 30, 0));
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 10; ++i) {
    mats.push_back(std::make_shared<Material>("Lit"));
    mats.back()->SetColor(Color(0.1f * static_cast<float>(i), 0.5f, 0.8f));
  }
  auto box = CreateBoxMesh(), ball = CreateSphereMesh(0.5f, 1);
  for (int i = 0; i < 500; ++i) {
    GameObject* go = w.CreateObject("Item");
    go->transform().SetPosition({static_cast<float>(i % 25) - 12, 0, static_cast<float>(i / 25) - 10});
    go->AddComponent<MeshFilter>()->SetSharedMesh(i % 3 ? box : ball);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[static_cast<size_t>(i % 10)]);
  }
  w.Frame(1.0f / 60.0f);
  for (auto _ : state) w.Frame(1.0f / 60.0f);
  Report(state, w.System<RenderSystem>());
  if (w.System<RenderSystem>().stats().drawCalls > 60) state.SkipWithError("more than 60 draw calls");
  w.System<RenderSystem>().SetDevice(std::make_unique<HeadlessDevice>());
}
BENCHMARK(BM_FiveHundredMeshes)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The game at its busiest checkpoint with the authored effects. GPU-independent counters: draw
// calls and post passes of a frame, temporary textures in use at its peak, and textures the pool
// created after the first measured frame (must stay 0).
struct GameFrame {
  test::BusiestCheckpoint scene{4, DEFLECT_BUILTIN_DATA_DIR};
  RenderSystem& rs() { return scene.world().System<RenderSystem>(); }
  Camera* camera() { return rs().mainCamera(); }

  bool Ready(bool gl, benchmark::State& state) {
    if (!scene.ok()) {
      state.SkipWithError(scene.error().c_str());
      return false;
    }
    if (!UseDevice(scene.world(), gl, state)) return false;
    HVBloomEffect* bloom = camera() ? camera()->GetComponent<HVBloomEffect>() : nullptr;
    if (!bloom || bloom->iterations != 6) {
      state.SkipWithError("the game camera has no six-level bloom");
      return false;
    }
    scene.Frame();
    return true;
  }
  // s: the last frame's figures, or the device's for the chain alone.
  void Report(benchmark::State& state, const DrawStats& s, int createdBefore) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["post_passes"] = s.postPasses;
    state.counters["temporaries_peak"] = s.temporariesPeak;
    state.counters["textures_created_after_first"] = rs().temporariesCreated() - createdBefore;
    if (rs().temporariesCreated() != createdBefore) state.SkipWithError("the pool made textures in a steady frame");
    rs().SetDevice(std::make_unique<HeadlessDevice>());
  }
};

void BM_GameFrameWithEffects(benchmark::State& state) {
  GameFrame game;
  if (!game.Ready(state.range(0) != 0, state)) return;
  const int created = game.rs().temporariesCreated();
  for (auto _ : state) game.scene.Frame();
  game.Report(state, game.rs().stats(), created);
}
BENCHMARK(BM_GameFrameWithEffects)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The post-render chain alone: the fog and the bloom's 13 passes over the last scene target.
void BM_PostRenderChain(benchmark::State& state) {
  GameFrame game;
  if (!game.Ready(state.range(0) != 0, state)) return;
  RenderSystem& rs = game.rs();
  const Camera& camera = *game.camera();
  const int created = rs.temporariesCreated();
  for (auto _ : state) {
    rs.device().BeginFrame();
    rs.RenderPostChain(camera);
  }
  DrawStats chain = rs.device().stats();
  chain.temporariesPeak = rs.stats().temporariesPeak;
  game.Report(state, chain, created);
}
BENCHMARK(BM_PostRenderChain)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
