// Navigation costs: building a level's mesh, and a crowd of agents stepped through the engine
// against raw dtCrowd::update on the very same crowd.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/MeshFilter.h"

using namespace engine;

namespace {

constexpr int kTiles = 10;
constexpr float kTileLength = 30.0f;
constexpr int kAgents = 30;
constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<Mesh> UnitCube() {
  NavMeshGeometry g;
  g.AddBox(vec3::zero, vec3::one, Matrix4x4(1.0f));
  return g.ToMesh();
}

void AddStaticBox(World& w, const std::shared_ptr<Mesh>& cube, const Vector3& center, const Vector3& size) {
  GameObject* go = w.CreateObject("box");
  go->SetStatic(true);
  go->transform().SetPosition(center);
  go->transform().SetLocalScale(size);
  go->AddComponent<MeshFilter>()->SetSharedMesh(cube);
}

// Ten 30 x 30 tiles laid along z (300 x 30 units), each with three crates to walk around.
NavMeshSurface* BuildLevel(World& w) {
  auto cube = UnitCube();
  for (int t = 0; t < kTiles; ++t) {
    const float z = (static_cast<float>(t) + 0.5f) * kTileLength;
    AddStaticBox(w, cube, {0, -0.5f, z}, {30, 1, kTileLength});
    AddStaticBox(w, cube, {-7, 1, z - 8}, {4, 2, 2});
    AddStaticBox(w, cube, {6, 1, z}, {2, 2, 6});
    AddStaticBox(w, cube, {-2, 0.75f, z + 9}, {8, 1.5f, 1});
  }
  return w.CreateObject("surface")->AddComponent<NavMeshSurface>();
}

void BM_BuildLevelNavMesh(benchmark::State& state) {
  World world(WorldOptions{.quiet = true});
  NavMeshSurface* surface = BuildLevel(world);
  for (auto _ : state) benchmark::DoNotOptimize(surface->BuildNavMesh());
}
BENCHMARK(BM_BuildLevelNavMesh)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Each iteration steps the same crowd twice: once through the engine (crowd update, arrival,
// heading and transform write-back), once raw. Agents walk the level's length, so none arrives.
void BM_CrowdUpdate(benchmark::State& state) {
  World world(WorldOptions{.quiet = true});
  BuildLevel(world)->BuildNavMesh();
  auto& nav = world.System<NavigationSystem>();
  Rng& rng = world.random();
  for (int i = 0; i < kAgents; ++i) {
    GameObject* go = world.CreateObject("agent");
    go->transform().SetPosition({rng.Range(-12.0f, 12.0f), 0, rng.Range(2.0f, 100.0f)});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->angularSpeed = 800;
    agent->SetDestination({rng.Range(-12.0f, 12.0f), 0, 296.0f});
  }
  dtCrowd* crowd = nav.crowd();
  for (int i = 0; i < 120; ++i) nav.OnAfterUpdate(kFrame);  // paths found, agents under way

  using Clock = std::chrono::steady_clock;
  double engine = 0, raw = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    nav.OnAfterUpdate(kFrame);
    const auto t1 = Clock::now();
    crowd->update(kFrame, nullptr);
    const auto t2 = Clock::now();
    const double e = std::chrono::duration<double>(t1 - t0).count();
    engine += e;
    raw += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(e);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_us"] = engine / n * 1e6;
  state.counters["raw_us"] = raw / n * 1e6;
  state.counters["engine_per_raw"] = engine / raw;
}
BENCHMARK(BM_CrowdUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
