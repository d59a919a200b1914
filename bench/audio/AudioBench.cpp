// Sound costs: one device buffer mixed with every voice busy (the work done on the audio
// thread, against the buffer's own length in real time), and synthesising the sound bank at
// start-up. Targets: a full buffer under 2 % of its real time; the bank under 50 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/Mixer.h"
#include "src/presentation/SoundBank.h"

using namespace engine;

namespace {

void BM_MixerFullBuffer(benchmark::State& state) {
  constexpr int kFrames = 512;
  Mixer mixer;
  const AudioClip hum = SynthesizeSound(SoundId::SaberHum, 48000);
  for (int i = 0; i < mixer.maxVoices(); ++i) {
    VoiceParams p;
    p.loop = true;  // every voice sounds for the whole run
    p.pitch = 0.7f + 0.05f * static_cast<float>(i);
    p.pan = -1 + 2.0f * static_cast<float>(i) / static_cast<float>(mixer.maxVoices());
    p.volume = 0.05f;
    mixer.Start(hum, p);
  }
  std::vector<float> out(kFrames * 2);
  for (auto _ : state) {
    mixer.Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.maxVoices();
  // Seconds of sound mixed per second of work: 50 is the 2 % target.
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerFullBuffer);

void BM_SynthesiseSoundBank(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < kSoundCount; ++i) benchmark::DoNotOptimize(SynthesizeSound(static_cast<SoundId>(i), 48000));
}
BENCHMARK(BM_SynthesiseSoundBank)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
