// The game's side of sound: the hub's one call, clicks on the scene's widgets, the stored sound
// setting and --mute, the toggle that keeps it, and the saber's hum following the blade.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "src/presentation/SaberHum.h"
#include "src/presentation/SoundHub.h"
#include "src/presentation/SoundToggle.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Names come back in the order the trace recorded them, with no filter, so a comparison with a
// full list also fails on an extra or repeated sound.
std::vector<std::string> SoundNames(const test::TestWorld& tw) {
  std::vector<std::string> names;
  for (const Json& e : tw.Events("sound")) names.push_back(e["name"]);
  return names;
}

TEST(SoundHub, OneCallPlaysASoundWithItsMixAndTracesIt) {
  test::TestWorld tw;
  EXPECT_FALSE(SoundHub::Play(SoundId::BulletShot));  // no hub: nothing, quietly
  tw->CreateObject("Sound")->AddComponent<SoundHub>();
  // The three plays cover the three ways to call it: at a point in the world, on an object, and
  // with no place at all.
  VoiceHandle shot = SoundHub::Play(SoundId::BulletShot, Vector3{0, 1, 20});
  GameObject* bullet = tw->CreateObject("Bullet");
  VoiceHandle clang = SoundHub::Play(SoundId::Deflect, *bullet);
  VoiceHandle sting = SoundHub::Play(SoundId::WinSting);
  EXPECT_EQ(SoundNames(tw), (std::vector<std::string>{"shot", "deflect", "win"}));
  AudioSystem& audio = tw->System<AudioSystem>();
  const std::pair<VoiceHandle, SoundId> played[] = {{shot, SoundId::BulletShot}, {clang, SoundId::Deflect}, {sting, SoundId::WinSting}};
  for (auto [voice, id] : played) {
    auto p = audio.MixedParams(voice);
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->volume, MixOf(id).volume);  // no listener: nothing fades
    EXPECT_EQ(p->priority, MixOf(id).priority);
    // The pitch may differ from 1 by up to the sound's own spread, so a range is checked. The 1e-6
    // leaves room for rounding when the spread is zero.
    EXPECT_NEAR(p->pitch, 1, MixOf(id).pitchSpread + 1e-6f);
  }
  SoundHub::Stop(sting);
  EXPECT_FALSE(audio.IsPlaying(sting));
  // The bank is made once per world: a second hub (a reloaded scene) finds it there.
  const AudioClip* shotClip = audio.FindClip("shot");
  tw->CreateObject("Sound2")->AddComponent<SoundHub>();
  // Comparing addresses, not names: a bank built again would answer to "shot" too, but with
  // another clip.
  EXPECT_EQ(audio.FindClip("shot"), shotClip);
}

TEST(SoundHub, EveryButtonAndToggleOfTheSceneClicks) {
  test::TestWorld tw;
  auto* button = tw->CreateObject("PlayButton")->AddComponent<Button>();
  auto* toggle = tw->CreateObject("InvertControlsToggle")->AddComponent<Toggle>();
  // The hub comes after the widgets, and a frame runs before the first click, so this covers
  // widgets already in the scene, not ones added later.
  tw->CreateObject("Sound")->AddComponent<SoundHub>();
  tw.Step();
  button->onClick.Invoke();
  toggle->SetIsOn(true);
  toggle->SetIsOn(false);
  // One click from the button and one from each SetIsOn call, since switching off clicks as
  // switching on does.
  EXPECT_EQ(SoundNames(tw), (std::vector<std::string>{"click", "click", "click"}));
}

TEST(SoundHub, TheStoredSettingAndMuteDecideWhetherTheWorldIsSilent) {
  struct Case {
    const char* name;
    // Empty means the key is never written, which is not the same as a stored 0: the first gives
    // sound, the second silence.
    std::optional<int> stored;
    bool muteFlag;
    bool silent;
  };
  const Case cases[] = {
      {"sound on by default", std::nullopt, false, false},
      {"stored on", 1, false, false},
      {"stored off", 0, false, true},
      {"--mute silences a run set to on", 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld tw;
    PreferencesStore prefs;
    if (c.stored) prefs.SetInt(SoundHub::kSoundOnKey, *c.stored);
    AppSettings settings;
    settings.mute = c.muteFlag;
    // Both services are set before the hub is added, and no frame is stepped before the mute is
    // checked, so the hub has to apply the setting while it is being added.
    tw->SetService(&prefs);
    tw->SetService(&settings);
    tw->CreateObject("Sound")->AddComponent<SoundHub>();
    EXPECT_EQ(tw->System<AudioSystem>().muted(), c.silent);
    EXPECT_TRUE(SoundHub::Play(SoundId::Click));  // started and traced even when silent
    EXPECT_EQ(prefs.HasKey(SoundHub::kSoundOnKey), c.stored.has_value());  // only the player writes it
  }
}

TEST(SoundHub, TheToggleShowsStoresAndAppliesTheSettingAcrossRuns) {
  PreferencesStore prefs;  // what outlives a run
  // Builds one run's scene around the shared store. The step comes before the return because the
  // callers read the toggle at once and expect it to show the stored setting already.
  auto buildHome = [&](test::TestWorld& tw) {
    tw->SetService(&prefs);
    tw->CreateObject("Sound")->AddComponent<SoundHub>();
    GameObject* go = tw->CreateObject("SoundToggle");
    auto* toggle = go->AddComponent<Toggle>();
    go->AddComponent<SoundToggle>();
    tw.Step();
    return toggle;
  };
  {
    // First run: the store is empty, so the toggle starts on. The click then has to reach three
    // places: the widget, the audio system and the store.
    test::TestWorld tw;
    Toggle* toggle = buildHome(tw);
    EXPECT_TRUE(toggle->isOn());
    toggle->OnPointerClick();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(tw->System<AudioSystem>().muted());
    EXPECT_EQ(prefs.GetInt(SoundHub::kSoundOnKey), 0);
    std::vector<Json> writes = tw.Events("prefs");
    // The events cover the whole run, start included, so exactly one write also proves that
    // showing the setting at startup does not store it.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["key"], "SoundOn");
  }
  {
    // Second run: the world and its audio system are new, so the toggle being off and the mute can
    // only come from the 0 left in the store.
    test::TestWorld tw;
    Toggle* toggle = buildHome(tw);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(tw->System<AudioSystem>().muted());
    toggle->OnPointerClick();
    EXPECT_FALSE(tw->System<AudioSystem>().muted());
    EXPECT_EQ(prefs.GetInt(SoundHub::kSoundOnKey), 1);
  }
}

// The blade is held by a body; the hum's voice follows its speed relative to that body.
struct Hum : ::testing::Test {
  test::TestWorld tw;
  GameObject* body = nullptr;
  GameObject* blade = nullptr;
  SaberHum* hum = nullptr;
  void SetUp() override {
    // The hub goes in first, because a sound asked for without one gets no voice. The blade is a
    // child of the body, so moving the body carries it along.
    tw->CreateObject("Sound")->AddComponent<SoundHub>();
    body = tw->CreateObject("Player");
    blade = tw->CreateObject("Sword", &body->transform());
    hum = blade->AddComponent<SaberHum>();
    tw.Step();
  }
  AudioSystem& audio() { return tw->System<AudioSystem>(); }
  // Moves the blade (or the body) along x at this many units per second for some frames.
  void Move(GameObject* what, float speed, int frames) {
    // Each frame shifts the object by speed times the frame time before stepping, so the hum sees
    // that speed in every frame. A speed of 0 still runs the frames, which gives the hum time to
    // settle.
    for (int i = 0; i < frames; ++i) {
      what->transform().SetLocalPosition(what->transform().localPosition() +
                                         Vector3{speed * static_cast<float>(tw.frameTime()), 0, 0});
      tw.Step();
    }
  }
};

TEST_F(Hum, ThePitchAndVolumeRiseAndFallWithTheBladesSpeed) {
  ASSERT_TRUE(audio().IsPlaying(hum->voice()));
  EXPECT_FLOAT_EQ(hum->pitch(), hum->settings.idlePitch);
  float last = hum->pitch();
  for (float speed : {2.0f, 4.0f, 6.0f, 8.0f, 10.0f}) {
    SCOPED_TRACE(speed);
    Move(blade, speed, 6);
    // Only the rise from one speed to the next is checked, so the shape of the curve can be tuned
    // without touching this test.
    EXPECT_GT(hum->pitch(), last);
    last = hum->pitch();
    auto mixed = audio().MixedParams(hum->voice());
    ASSERT_TRUE(mixed);
    EXPECT_FLOAT_EQ(mixed->pitch, hum->pitch());
    // The hum's own volume is scaled by the mix entry of its sound, while its pitch reaches the
    // mixer unchanged.
    EXPECT_FLOAT_EQ(mixed->volume, hum->volume() * MixOf(SoundId::SaberHum).volume);
  }
  Move(blade, 40, 30);  // far past full speed: the top, no higher
  EXPECT_NEAR(hum->pitch(), hum->settings.fullPitch, 1e-4f);
  EXPECT_NEAR(hum->volume(), hum->settings.fullVolume, 1e-4f);
  Move(blade, 0, 60);
  EXPECT_NEAR(hum->pitch(), hum->settings.idlePitch, 1e-3f);
  EXPECT_NEAR(hum->volume(), hum->settings.idleVolume, 1e-3f);
}

TEST_F(Hum, OnlyTheBladesOwnMovesCountAndEachFastOneWhooshesOnce) {
  Move(body, 8, 60);  // carried along a walk
  EXPECT_NEAR(hum->pitch(), hum->settings.idlePitch, 1e-4f);
  body->transform().SetPosition({0, 50, 0});  // a jump of the blade itself is no swing either
  tw.Step();
  // Read as motion, 30 units in a single frame would be a very fast swing, yet the speed must stay
  // below 1 and no whoosh may start.
  blade->transform().SetLocalPosition({30, 0, 0});
  tw.Step();
  EXPECT_LT(hum->speed(), 1.0f);
  // Counts from the start of the world, so the later expectations are running totals: 0, then 1,
  // then 2.
  auto whooshes = [&] {
    std::vector<std::string> names = SoundNames(tw);
    return std::count(names.begin(), names.end(), "swing");
  };
  EXPECT_EQ(whooshes(), 0);
  Move(blade, 12, 20);
  EXPECT_EQ(whooshes(), 1);  // one swing, however long it lasts
  // The rest between the swings ends the first one, so the next fast move counts as new. That move
  // goes the other way, so direction must not matter.
  Move(blade, 0, 30);
  Move(blade, -12, 20);
  EXPECT_EQ(whooshes(), 2);
}

TEST_F(Hum, ADisabledBladeIsSilentAndHumsAgainWhenEnabled) {
  VoiceHandle first = hum->voice();
  hum->SetEnabled(false);
  // The voice stops inside SetEnabled itself, before any frame is stepped.
  EXPECT_FALSE(audio().IsPlaying(first));
  tw.Step();
  hum->SetEnabled(true);
  EXPECT_TRUE(audio().IsPlaying(hum->voice()));
  // Enabling starts a new voice and does not revive the old one, so a handle kept from before is
  // stale and voice() has to be read again.
  EXPECT_NE(hum->voice(), first);
  Destroy(blade);
  tw.Step();
  EXPECT_EQ(audio().mixer().playingVoices(), 0);
}

}  // namespace
