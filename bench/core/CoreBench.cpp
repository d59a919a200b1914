// Engine core costs: frame dispatch, callback raise, routine resume, and heap allocations in
// a steady-state frame. Targets: <= 20 ns per component per phase, <= 200 ns per raise with
// 10 subscribers, 0 allocations per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Action.h"
#include "engine/core/World.h"

// GCC flags free() in a replacement operator delete as mismatched once it inlines new; it is not.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts every heap allocation in this program; benchmarks read the difference over their loop.
static std::atomic<uint64_t> g_allocations{0};

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

struct Worker : Component {
  uint64_t n = 0;
  void Tick() override { ++n; }
  void LateTick() override { ++n; }
  void PhysicsTick() override { ++n; }
};

WorldOptions Quiet() {
  WorldOptions o;
  o.quiet = true;
  return o;
}

void ReportAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

// 1,000 objects x 3 components; a frame of 0.02 s runs one physics step, so each component
// is dispatched in three phases.
void BM_FrameDispatch(benchmark::State& state) {
  World world(Quiet());
  constexpr int kObjects = 1000, kPerObject = 3, kPhases = 3;
  for (int i = 0; i < kObjects; ++i) {
    GameObject* go = world.CreateObject("o");
    for (int c = 0; c < kPerObject; ++c) go->AddComponent<Worker>();
  }
  for (int i = 0; i < 10; ++i) world.Frame(0.02f);  // past Start and first-frame growth
  uint64_t before = g_allocations.load();
  for (auto _ : state) world.Frame(0.02f);
  ReportAllocations(state, before);
  state.counters["per_component_phase"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kObjects * kPerObject * kPhases,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch);

struct Listener : Component {
  int hits = 0;
  void OnHit(int v) { hits += v; }
};

void BM_ActionRaise10(benchmark::State& state) {
  World world(Quiet());
  Action<int> action;
  std::vector<Listener*> listeners;
  for (int i = 0; i < 10; ++i) {
    auto* l = world.CreateObject("l")->AddComponent<Listener>();
    action.Add(l, &Listener::OnHit);
    listeners.push_back(l);
  }
  action.Invoke(1);
  uint64_t before = g_allocations.load();
  for (auto _ : state) {
    action.Invoke(1);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_raise"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ActionRaise10);

struct Looper : Component {
  uint64_t n = 0;
  Routine Co_Loop() {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  }
};

// 1,000 routines each resumed once per frame.
void BM_ResumeRoutines(benchmark::State& state) {
  World world(Quiet());
  constexpr int kRoutines = 1000;
  for (int i = 0; i < kRoutines; ++i) {
    auto* l = world.CreateObject("r")->AddComponent<Looper>();
    l->StartRoutine(l->Co_Loop());
  }
  for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60);
  uint64_t before = g_allocations.load();
  for (auto _ : state) world.Frame(1.0f / 60);
  ReportAllocations(state, before);
  state.counters["per_routine"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeRoutines);

struct Waiter : Component {
  void Ping() {}
  Routine Co_Wait() {
    for (;;) co_await WaitForSeconds(0.5f);
  }
};

// A steady frame with waits in game time and a repeating delayed call pending.
void BM_SteadyFrameWithWaitsAndCalls(benchmark::State& state) {
  World world(Quiet());
  for (int i = 0; i < 100; ++i) {
    auto* w = world.CreateObject("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Co_Wait());
    w->InvokeRepeating(&Waiter::Ping, 0.25f, 0.25f);
  }
  for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60);
  uint64_t before = g_allocations.load();
  for (auto _ : state) world.Frame(1.0f / 60);
  ReportAllocations(state, before);
}
BENCHMARK(BM_SteadyFrameWithWaitsAndCalls);

}  // namespace

BENCHMARK_MAIN();
