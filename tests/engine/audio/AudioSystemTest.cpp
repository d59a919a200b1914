// The audio system in a headless world: the trace of every sound, voices timed by the null
// device on the world's real clock, placement for the listener, what ends with the scene,
// mute, and the WAV capture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// A null device that remembers the loudest sample of everything it was given.
class PeakDevice : public NullAudioDevice {
 public:
  // The peak is written through a pointer because SetDevice takes ownership of the device, while
  // the test still needs to read the result.
  explicit PeakDevice(float* peak) : peak_(peak) {}

 protected:
  // Samples are interleaved left and right, hence 2 * frames. The peak never falls, so a check for
  // silence has to come before anything audible is rendered.
  void Consume(const float* stereo, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) *peak_ = std::max(*peak_, std::fabs(stereo[i]));
  }

 private:
  float* peak_;
};

// A 440 Hz sine at 48 kHz whose amplitude is level; 0.25 s gives 12000 samples.
AudioClip Tone(const char* name, double seconds, float level = 0.5f) {
  std::vector<float> s(static_cast<size_t>(seconds * 48000));
  for (size_t i = 0; i < s.size(); ++i) s[i] = level * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / 48000));
  return AudioClip(name, 48000, std::move(s));
}

TEST(AudioSystem, EverySoundStartedIsTracedAndAnUnknownOneWarnsOnce) {
  test::TestWorld tw;
  MixerSettings two;
  two.maxVoices = 2;
  // Built directly on the world, rather than fetched with System, so that it can be given a cap of
  // two voices.
  AudioSystem audio(tw.world(), two);
  audio.AddClip(Tone("shot", 0.2));
  PlayOptions important;
  important.priority = 1;
  EXPECT_TRUE(audio.Play("shot", important));
  EXPECT_TRUE(audio.Play("shot", important));
  EXPECT_FALSE(audio.Play("shot"));  // both voices outrank it
  EXPECT_FALSE(audio.Play("missing"));
  EXPECT_FALSE(audio.Play("missing"));
  std::vector<Json> sounds = tw.Events("sound");
  // Three events from five calls: the two that started and the one refused for lack of a voice,
  // which is marked dropped. The unknown name leaves no event, only one log line for its two
  // calls.
  ASSERT_EQ(sounds.size(), 3u);
  for (const Json& e : sounds) EXPECT_EQ(e["name"], "shot");
  EXPECT_FALSE(sounds[1].contains("dropped"));
  EXPECT_EQ(sounds[2]["dropped"], true);
  std::vector<std::string> lines = tw.LogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "audio: no sound named \"missing\"; nothing played"), 1);
}

TEST(AudioSystem, TheNullDeviceEndsVoicesOnRealTimeWhateverTheTimeScale) {
  test::TestWorld tw;
  AudioSystem& audio = tw->System<AudioSystem>();
  const AudioClip& clip = audio.AddClip(Tone("click", 0.25));
  // Game time stops here, so the voice can only end through real time.
  Time::SetTimeScale(0);
  VoiceHandle v = audio.Play(clip);
  tw.Step(14);  // 0.233 s
  EXPECT_TRUE(audio.IsPlaying(v));
  // The clip lasts 15 frames of 1/60 s. Checking after 14 and then 16 keeps clear of the exact
  // boundary.
  tw.Step(2);  // 0.267 s
  EXPECT_FALSE(audio.IsPlaying(v));
}

TEST(AudioSystem, PlacedSoundsArePannedAndFadedForTheListener) {
  struct Case {
    const char* name;
    float listenerYaw;  // degrees about y
    Vector3 at;
    float pan;     // expected, within 0.01
    float volume;  // expected, within 0.01
  };
  // The expected pan is 0.7 times the sine of the angle from the listener's forward axis, so 45
  // degrees gives about 0.495. Volume is full at the near distances; at 40 it is 12 / (12 + 0.3 *
  // 28) = 12 / 20.4, about 0.59.
  const Case cases[] = {
      {"near, to the right", 0, {4, 0, 0}, 0.7f, 1.0f},
      {"near, to the left", 0, {-4, 0, 0}, -0.7f, 1.0f},
      {"ahead, far", 0, {0, 0, 40}, 0.0f, 12.0f / (12 + 0.3f * 28)},
      {"ahead and right, half way round", 0, {3, 0, 3}, 0.7f * 0.7071f, 1.0f},
      {"turned round, right is left", 180, {4, 0, 0}, -0.7f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case keeps the previous listener and voice out of the result.
    test::TestWorld tw;
    GameObject* ears = tw->CreateObject("Ears");
    ears->transform().SetRotation(Euler(0, c.listenerYaw, 0));
    ears->AddComponent<AudioListener>();
    AudioSystem& audio = tw->System<AudioSystem>();
    const AudioClip& clip = audio.AddClip(Tone("hit", 1));
    PlayOptions o;
    o.position = c.at;
    o.volume = 1;
    VoiceHandle v = audio.Play(clip, o);
    // No step has run since Play, so placement must already be applied when the voice starts.
    auto mixed = audio.MixedParams(v);
    ASSERT_TRUE(mixed);
    EXPECT_NEAR(mixed->pan, c.pan, 0.01f);
    EXPECT_NEAR(mixed->volume, c.volume, 0.01f);
  }
  // Without a listener a placed sound plays in the middle at its own volume.
  test::TestWorld tw;
  AudioSystem& audio = tw->System<AudioSystem>();
  PlayOptions o;
  o.position = Vector3{50, 0, 0};
  o.volume = 0.6f;
  auto mixed = audio.MixedParams(audio.Play(audio.AddClip(Tone("hit", 1)), o));
  ASSERT_TRUE(mixed);
  EXPECT_FLOAT_EQ(mixed->pan, 0);
  EXPECT_FLOAT_EQ(mixed->volume, 0.6f);
}

TEST(AudioSystem, AFollowedObjectCarriesItsVoiceAndALoopEndsWithIt) {
  test::TestWorld tw;
  tw->CreateObject("Ears")->AddComponent<AudioListener>();
  AudioSystem& audio = tw->System<AudioSystem>();
  const AudioClip& clip = audio.AddClip(Tone("hum", 1));
  GameObject* blade = tw->CreateObject("Blade");
  // Placed before Play, because the first pan check comes before any step.
  blade->transform().SetPosition({3, 0, 0});
  PlayOptions loop;
  loop.loop = true;
  loop.follow = blade;
  VoiceHandle hum = audio.Play(clip, loop);
  PlayOptions once;
  once.follow = blade;
  VoiceHandle swing = audio.Play(clip, once);
  EXPECT_GT(audio.MixedParams(hum)->pan, 0.5f);
  blade->transform().SetPosition({-3, 0, 0});
  // A moved object reaches its voices on the next step, for the loop and the one-shot alike.
  tw.Step();
  EXPECT_LT(audio.MixedParams(hum)->pan, -0.5f);
  EXPECT_LT(audio.MixedParams(swing)->pan, -0.5f);
  // Losing the followed object ends the loop, but the one-shot has most of its second left and
  // plays on at its last position.
  Destroy(blade);
  tw.Step();
  EXPECT_FALSE(audio.IsPlaying(hum));
  ASSERT_TRUE(audio.IsPlaying(swing));
  EXPECT_LT(audio.MixedParams(swing)->pan, -0.5f);  // where it was last
}

TEST(AudioSystem, LoopsEndWithTheSceneOneShotsPlayOn) {
  test::TestWorld tw;
  AudioSystem& audio = tw->System<AudioSystem>();
  const AudioClip& clip = audio.AddClip(Tone("click", 1));
  PlayOptions loop;
  loop.loop = true;
  VoiceHandle hum = audio.Play(clip, loop);
  VoiceHandle click = audio.Play(clip);
  // Neither voice follows an object, so looping alone decides which one the reload ends. The clip
  // lasts a second, so the one-shot cannot have run out by the check.
  tw->ReloadScene();
  tw.Step();
  EXPECT_FALSE(audio.IsPlaying(hum));
  EXPECT_TRUE(audio.IsPlaying(click));
}

TEST(AudioSystem, MutedSoundsStartAndAreTracedButTheMixIsSilent) {
  test::TestWorld tw;
  AudioSystem& audio = tw->System<AudioSystem>();
  float peak = 0;
  audio.SetDevice(std::make_unique<PeakDevice>(&peak));
  const AudioClip& clip = audio.AddClip(Tone("win", 2, 0.8f));
  audio.SetMuted(true);
  // Without this step the voice would be heard during the ramp, and the peak would not be exactly
  // zero.
  tw.Step();  // the master ramps down while nothing plays
  VoiceHandle v = audio.Play(clip);
  tw.Step(30);
  EXPECT_TRUE(audio.IsPlaying(v));
  EXPECT_EQ(peak, 0.0f);
  EXPECT_EQ(tw.Events("sound").size(), 1u);
  // A volume set while muted is remembered without lifting the mute. After unmuting, the tone's
  // 0.8 times the master's 0.5 gives the expected peak of 0.4.
  audio.SetMasterVolume(0.5f);
  EXPECT_TRUE(audio.muted());
  audio.SetMuted(false);
  tw.Step(5);
  EXPECT_NEAR(peak, 0.4f, 0.01f);
}

TEST(AudioSystem, TheCaptureDeviceWritesTheMixAsAWavFile) {
  // The process id keeps test runs at the same time from writing to one file.
  auto path = std::filesystem::temp_directory_path() / ("deflect-capture-" + std::to_string(::getpid()) + ".wav");
  {
    // The world ends with this block, and the audio system and its capture device with it, so the
    // file is read back only after the device is gone.
    test::TestWorld tw;
    AudioSystem& audio = tw->System<AudioSystem>();
    std::string error;
    auto capture = WavCaptureDevice::Open(path.string(), &error);
    ASSERT_TRUE(capture) << error;
    audio.SetDevice(std::move(capture));
    audio.Play(audio.AddClip(Tone("tone", 0.5, 0.5f)));
    tw.Step(60);  // one second
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  // A 44-byte header, then 48000 frames of two 16-bit channels, four bytes a frame: 192044 bytes.
  // It is an ASSERT because the reads below index into the buffer.
  ASSERT_EQ(bytes.size(), 44u + 48000u * 4u);
  // Reads a little-endian number. The top byte is widened to unsigned first, since shifting a
  // large byte by 24 would not fit in an int.
  auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first eight bytes: 192044 - 8 = 192036. Offset 24 holds the
  // sample rate and offset 40 the size of the sample data.
  EXPECT_EQ(u32(4), 36u + 48000u * 4u);
  EXPECT_EQ(u32(24), 48000u);
  EXPECT_EQ(u32(40), 48000u * 4u);
  // Takes the left channel only. The cast to int16_t restores the sign, so bytes FF FF read as -1
  // and not 65535.
  auto sample = [&](size_t frame) { return static_cast<int16_t>(bytes[44 + frame * 4] | bytes[45 + frame * 4] << 8); };
  int loudest = 0, late = 0;
  for (size_t f = 0; f < 24000; ++f) loudest = std::max(loudest, std::abs(sample(f)));
  // The tone fills the first 24000 frames; starting 100 frames later leaves a little room around
  // its end.
  for (size_t f = 24100; f < 48000; ++f) late = std::max(late, std::abs(sample(f)));
  EXPECT_NEAR(loudest, 16384, 200);  // the tone's 0.5, in the middle at full gain
  EXPECT_EQ(late, 0);                // and silence once it ended

  std::string error;
  // Opening a file in a directory that does not exist must fail and name the path in the error.
  EXPECT_FALSE(WavCaptureDevice::Open("no-such-dir/x.wav", &error));
  EXPECT_NE(error.find("no-such-dir/x.wav"), std::string::npos);
}

}  // namespace
}  // namespace engine
