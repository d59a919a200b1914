// The sound card through SDL: without one (a driver that cannot start) the world logs one line
// and plays on silent, in a window too; with SDL's dummy driver it plays the game thread's mix.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/demos/Demos.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/WindowedRunner.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

struct AudioDriver {
  explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

int AudioLines(const test::TestWorld& tw) {
  int n = 0;
  for (const std::string& line : tw.LogLines()) n += line.rfind("audio:", 0) == 0;
  return n;
}

AudioClip Blip(double seconds) { return AudioClip("blip", 48000, std::vector<float>(static_cast<size_t>(seconds * 48000), 0.1f)); }

TEST(SdlAudio, NoDeviceLogsOneLineAndTheWorldPlaysOnSilent) {
  AudioDriver none("no-such-driver");
  test::TestWorld tw;
  AudioSystem& audio = tw->System<AudioSystem>();
  EXPECT_EQ(OpenSdlAudioDevice(), nullptr);
  ASSERT_EQ(AudioLines(tw), 1);
  EXPECT_EQ(tw.LogLines().back().rfind("audio: no sound device (", 0), 0u) << tw.LogLines().back();
  EXPECT_EQ(audio.device().name(), "null");
  EXPECT_TRUE(audio.Play(audio.AddClip(Blip(0.1))));
  EXPECT_EQ(tw.Events("sound").size(), 1u);

  // The window opens, runs and closes as usual.
  if (!std::getenv("DISPLAY")) return;
  tw->SetSceneBuilder(content::BuildRenderDemo);
  tw->LoadScene();
  WindowedRunOptions o;
  o.frames = 3;
  EXPECT_EQ(RunWindowed(tw.world(), o), 0);
  EXPECT_EQ(AudioLines(tw), 2);
  EXPECT_EQ(audio.device().name(), "null");
}

TEST(SdlAudio, TheCardPlaysWhatTheGameThreadMixedSoVoicesEndOnTheFrameClock) {
  AudioDriver dummy("dummy");
  test::TestWorld tw(0.02);
  AudioSystem& audio = tw->System<AudioSystem>();
  std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->name(), "sdl dummy");
  EXPECT_EQ(device->sampleRate(), 48000);  // the null device's: the same mix headless and in a window
  audio.SetDevice(std::move(device));
  VoiceHandle v = audio.Play(audio.AddClip(Blip(0.05)));
  // However fast SDL's thread drains the queue, the voice lasts its 2.5 frames of real time.
  tw.Step(2);
  EXPECT_TRUE(audio.IsPlaying(v));
  tw.Step(1);
  EXPECT_FALSE(audio.IsPlaying(v));
  audio.SetDevice(nullptr);
  EXPECT_EQ(audio.device().name(), "null");
}

}  // namespace
}  // namespace engine
