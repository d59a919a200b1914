// The mixer on its own, rendered by hand as a device would: voices start and end on the
// frames they should, stealing at the cap, master and mute, pan, pitch, no allocation while
// rendering, and the game and device threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "engine/audio/Mixer.h"

// Counts heap allocations while a test asks for it (only the rendering is watched).
namespace {
std::atomic<bool> g_watch{false};
std::atomic<int> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  if (g_watch.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

AudioClip Constant(float value, int frames, int rate = 48000) {
  return AudioClip("constant", rate, std::vector<float>(static_cast<size_t>(frames), value));
}

AudioClip Ramp(int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(frames);
  return AudioClip("ramp", 48000, std::move(s));
}

// Renders frames and returns them, interleaved.
std::vector<float> Render(Mixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.Render(out.data(), frames);
  return out;
}

float Peak(const std::vector<float>& s, size_t from = 0) {
  float p = 0;
  for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

TEST(Mixer, VoicesEndWhenTheirClipHasPlayedAtTheirPitchAndLoopsOnlyWhenStopped) {
  struct Case {
    const char* name;
    int frames;
    float pitch;
    bool loop;
    bool stop;        // stopped after the first block
    int endsAfter;    // output frames until it stops playing; -1: still playing after 4 s
  };
  const Case cases[] = {
      {"one-shot at pitch 1", 1000, 1, false, false, 1000},
      {"twice as fast", 1000, 2, false, false, 500},
      {"half as fast", 1000, 0.5f, false, false, 2000},
      {"a loop goes on", 300, 1, true, false, -1},
      {"a stopped loop fades out within a block", 300, 1, true, true, Mixer::kBlockFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mixer m;
    AudioClip clip = Constant(0.5f, c.frames);
    VoiceParams p;
    p.pitch = c.pitch;
    p.loop = c.loop;
    VoiceHandle v = m.Start(clip, p);
    ASSERT_TRUE(v);
    EXPECT_TRUE(m.IsPlaying(v));
    int rendered = 0, endedAt = -1;
    while (rendered < 4 * 48000 && endedAt < 0) {
      std::vector<float> out = Render(m, Mixer::kBlockFrames);
      if (rendered == 0) {
        // In the middle at volume 1 both sides carry the clip's own level.
        EXPECT_FLOAT_EQ(out[0], 0.5f);
        EXPECT_FLOAT_EQ(out[1], 0.5f);
        if (c.stop) m.Stop(v);
      }
      rendered += Mixer::kBlockFrames;
      if (!m.IsPlaying(v)) endedAt = rendered;
    }
    if (c.endsAfter < 0) {
      EXPECT_EQ(endedAt, -1);
      EXPECT_EQ(m.playingVoices(), 1);
    } else {
      // Rendered a block at a time, the end shows within the block it falls in.
      EXPECT_GE(endedAt, c.endsAfter);
      EXPECT_LT(endedAt, c.endsAfter + Mixer::kBlockFrames);
      EXPECT_EQ(m.playingVoices(), 0);
      Render(m, Mixer::kBlockFrames);  // a stopped voice's fade
      EXPECT_EQ(Peak(Render(m, Mixer::kBlockFrames)), 0.0f);
      m.SetVolume(v, 1);  // an ended handle is harmless
      EXPECT_FALSE(m.Params(v));
    }
  }
}

TEST(Mixer, PastTheCapANewSoundTakesTheStoppingThenLowestPriorityThenQuietestThenOldestVoice) {
  struct Voice {
    float volume;
    int priority;
    bool stopped;
  };
  struct Case {
    const char* name;
    std::vector<Voice> playing;  // started in this order, filling the cap
    int newPriority;
    int victim;  // index into playing; -1: the new sound is refused
  };
  const Case cases[] = {
      {"the quietest", {{0.8f, 0, false}, {0.3f, 0, false}, {0.6f, 0, false}, {0.9f, 0, false}}, 0, 1},
      {"the oldest of the equally quiet", {{0.5f, 0, false}, {0.3f, 0, false}, {0.3f, 0, false}, {0.9f, 0, false}}, 0, 1},
      {"lower priority before quieter", {{0.2f, 1, false}, {0.9f, 0, false}, {0.2f, 1, false}, {0.5f, 1, false}}, 0, 1},
      {"a voice being stopped first", {{0.2f, 0, false}, {0.9f, 5, true}, {0.3f, 0, false}, {0.4f, 0, false}}, 0, 1},
      {"refused when every voice outranks it", {{0.1f, 2, false}, {0.1f, 2, false}, {0.1f, 3, false}, {0.1f, 2, false}}, 1, -1},
      {"an equal priority may be taken", {{0.4f, 2, false}, {0.1f, 2, false}, {0.2f, 3, false}, {0.3f, 2, false}}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MixerSettings s;
    s.maxVoices = static_cast<int>(c.playing.size());
    Mixer m(s);
    AudioClip clip = Constant(0.1f, 48000);
    std::vector<VoiceHandle> voices;
    for (const Voice& v : c.playing) {
      VoiceParams p;
      p.volume = v.volume;
      p.priority = v.priority;
      voices.push_back(m.Start(clip, p));
      ASSERT_TRUE(voices.back());
      if (v.stopped) m.Stop(voices.back());
    }
    VoiceParams p;
    p.priority = c.newPriority;
    VoiceHandle fresh = m.Start(clip, p);
    if (c.victim < 0) {
      EXPECT_FALSE(fresh);
      for (VoiceHandle v : voices) EXPECT_TRUE(m.IsPlaying(v));
      continue;
    }
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh.slot, voices[static_cast<size_t>(c.victim)].slot);
    EXPECT_TRUE(m.IsPlaying(fresh));
    for (size_t i = 0; i < voices.size(); ++i)
      EXPECT_EQ(m.IsPlaying(voices[i]), static_cast<int>(i) != c.victim && !c.playing[i].stopped) << i;
  }
}

TEST(Mixer, MasterAtZeroIsExactSilenceAfterOneBlockWhileVoicesPlayOn) {
  AudioClip clip = Constant(0.7f, 4 * Mixer::kBlockFrames);
  {
    Mixer muted;  // muted before its first mix: silent from the first frame
    muted.SetMasterVolume(0);
    muted.Start(clip, {});
    EXPECT_EQ(Peak(Render(muted, Mixer::kBlockFrames)), 0.0f);
  }
  Mixer m;
  VoiceHandle v = m.Start(clip, {});
  EXPECT_GT(Peak(Render(m, Mixer::kBlockFrames)), 0.5f);
  m.SetMasterVolume(0);
  Render(m, Mixer::kBlockFrames);  // the ramp down
  EXPECT_EQ(Peak(Render(m, Mixer::kBlockFrames)), 0.0f);
  EXPECT_TRUE(m.IsPlaying(v));
  Render(m, Mixer::kBlockFrames);
  EXPECT_FALSE(m.IsPlaying(v));  // muted time still counts
  m.SetMasterVolume(1);
  m.Start(clip, {});
  Render(m, Mixer::kBlockFrames);
  EXPECT_GT(Peak(Render(m, Mixer::kBlockFrames)), 0.5f);
}

TEST(Mixer, PanSilencesTheFarSideAndPitchResamplesTheClip) {
  Mixer m;
  AudioClip dc = Constant(0.5f, 4 * Mixer::kBlockFrames);
  VoiceParams right;
  right.pan = 1;
  m.Start(dc, right);
  std::vector<float> out = Render(m, 16);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  m.StopAll();
  Render(m, Mixer::kBlockFrames);

  // A ramp played at half speed climbs half as fast, linearly between its samples.
  AudioClip ramp = Ramp(1000);
  VoiceParams slow;
  slow.pitch = 0.5f;
  m.Start(ramp, slow);
  out = Render(m, 200);
  for (int f = 0; f < 200; f += 37) EXPECT_NEAR(out[2 * static_cast<size_t>(f)], 0.5f * f / 1000.0f, 1e-5f) << f;
  // A clip made at 24 kHz plays at half the step on a 48 kHz output, at its true speed.
  Mixer m2;
  AudioClip half("half", 24000, std::vector<float>(1000, 0.5f));
  VoiceHandle v = m2.Start(half, {});
  Render(m2, 1990);
  EXPECT_TRUE(m2.IsPlaying(v));
  Render(m2, 20);
  EXPECT_FALSE(m2.IsPlaying(v));
}

TEST(Mixer, ManyLoudVoicesBendBelowFullScale) {
  Mixer m;
  AudioClip loud = Constant(0.9f, 2 * Mixer::kBlockFrames);
  for (int i = 0; i < 8; ++i) m.Start(loud, {});
  std::vector<float> out = Render(m, Mixer::kBlockFrames);
  EXPECT_LT(Peak(out), 1.0f);
  EXPECT_GT(Peak(out), 0.95f);
}

TEST(Mixer, RenderingAllocatesNothing) {
  Mixer m;
  AudioClip clip = Constant(0.2f, 48000);
  for (int i = 0; i < 20; ++i) {
    VoiceParams p;
    p.pitch = 0.5f + 0.1f * static_cast<float>(i);
    p.pan = -1 + 0.1f * static_cast<float>(i);
    p.loop = i % 2 == 0;
    m.Start(clip, p);
  }
  std::vector<float> out(4096 * 2);
  g_allocations = 0;
  g_watch = true;
  for (int i = 0; i < 50; ++i) m.Render(out.data(), 4096);
  g_watch = false;
  EXPECT_EQ(g_allocations.load(), 0);
}

TEST(Mixer, GameAndDeviceThreadsAtOnce) {
  Mixer m;
  AudioClip clip = Constant(0.1f, 2000);
  std::atomic<bool> done{false};
  std::thread device([&] {
    float out[512 * 2];
    while (!done) m.Render(out, 512);
  });
  std::vector<VoiceHandle> voices;
  for (int i = 0; i < 3000; ++i) {
    VoiceParams p;
    p.loop = i % 7 == 0;
    voices.push_back(m.Start(clip, p));
    m.SetVolume(voices[static_cast<size_t>(i) / 2], 0.5f);
    m.SetPitch(voices[static_cast<size_t>(i) / 3], 1.5f);
    if (i % 5 == 0) m.Stop(voices[static_cast<size_t>(i) / 4]);
  }
  m.StopAll();
  done = true;
  device.join();
  EXPECT_EQ(m.playingVoices(), 0);
  Render(m, Mixer::kBlockFrames);  // the fades
  EXPECT_EQ(Peak(Render(m, Mixer::kBlockFrames)), 0.0f);
}

}  // namespace
}  // namespace engine
