// Readers of outside input stay linear in their input: a preferences file of N keys, and an
// input script of N actions at one moment (parsed, then played through the two frames that
// begin and end them all). Per-item times should not grow with N.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/platform/ScriptedInput.h"

using namespace engine;

namespace {

WorldOptions Quiet() {
  WorldOptions o;
  o.quiet = true;
  return o;
}

void BM_PreferencesLoad(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("deflect-bench-prefs-" + std::to_string(::getpid()) + ".json")).string();
  {
    std::ofstream out(path);
    out << "{";
    for (int i = 0; i < keys; ++i) out << (i ? ",\"k" : "\"k") << i << "\":" << i;
    out << "}";
  }
  World world(Quiet());
  for (auto _ : state) {
    PreferencesStore store(path);
    benchmark::DoNotOptimize(store.GetInt("k0"));
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_PreferencesLoad)->Arg(15000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_ScriptActionsAtOneMoment(benchmark::State& state) {
  const int actions = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < actions; ++i)
    text += "{\"t\":0,\"tap\":[" + std::to_string(i % 1000) + ",500],\"finger\":" + std::to_string(i % 1000) + "}\n";
  for (auto _ : state) {
    World world(Quiet());
    std::optional<InputScript> script = InputScript::Parse(text);
    world.System<ScriptedInput>().Play(std::move(*script));
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    benchmark::DoNotOptimize(world.System<ScriptedInput>().finished());
  }
  state.SetItemsProcessed(state.iterations() * actions);
}
BENCHMARK(BM_ScriptActionsAtOneMoment)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
