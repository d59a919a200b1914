/*
 * Builds the real game scene in a test world and plays it through its own buttons, singletons and
 * trace events. The fixture hands the world its preferences, error sink, data directory and scene
 * builder, but loads nothing, so a test can store a level first and then call Load. After that a
 * test clicks a button or raises a manager's action, steps some frames, and reads back which
 * panels are active and which tiles the trace captured. The bad-data and camera-effect tests build
 * a fresh world for each case instead, because each case needs data files of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "content/GameScene.h"
#include "content/templates/Effects.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/input/CharacterBehaviour.h"
#include "src/game/PlayerManager.h"
#include "src/input/UserInputTracker.h"
#include "src/presentation/DepthEffects.h"
#include "src/presentation/HVBloomEffect.h"
#include "src/player/Hand.h"
#include "src/sword/Sword.h"
#include "src/ui/UIController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Scene : ::testing::Test {
  test::TestWorld tw;
  PreferencesStore prefs;
  content::SceneError error;

  void SetUp() override {
    // Capture goes on before any load: the tiles are reported while a level is laid, and TileZ can
    // read only what was captured.
    tw->trace().SetCapture(true);
    tw->SetService<PreferencesStore>(&prefs);
    tw->SetService<content::SceneError>(&error);
    tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
    tw->SetSceneBuilder(&content::BuildGameScene);
  }
  // Kept apart from SetUp so that preferences can be set first. The step runs one frame of the new
  // scene, so callers see it after that frame.
  void Load() {
    tw->LoadScene();
    tw.Step();
  }
  // Raises the button's event directly, without a touch, so it does not matter whether the button
  // can be reached on screen. A missing object ends only this helper, since a fatal assertion
  // returns from the function it stands in; the test goes on.
  void Click(const char* name) {
    GameObject* go = tw->Find(name);
    ASSERT_NE(go, nullptr) << name;
    go->GetComponent<Button>()->onClick.Invoke();
  }
  // A name that finds no object counts as not shown, just like a panel that is inactive or sits
  // under an inactive parent.
  bool Shown(const char* panel) {
    GameObject* go = tw->Find(panel);
    return go && go->activeInHierarchy();
  }
  // Gives the z of each captured tile in the order reported. The list grows across loads until
  // ClearCaptured, so a test that wants only the new level's tiles must clear before it reloads.
  std::vector<float> TileZ() {
    std::vector<float> z;
    for (const Json& e : tw.Events("tile")) z.push_back(e["position"][2].get<float>());
    return z;
  }
};

// Stands in for an enemy and counts the calls, so a test can tell one disable from two.
struct Dummy : CharacterBehaviour {
  int enables = 0, disables = 0;
  void EnableComponents() override { ++enables; }
  void DisableComponents() override { ++disables; }
};

// No level is stored here, so the first one opens: four tiles, each 30 further along z than the
// one before.
TEST_F(Scene, OpensOnTheHomeScreenOverTheStoredLevelLaidEndToEnd) {
  Load();
  ASSERT_FALSE(error.failed()) << error.message;
  EXPECT_TRUE(Shown("HomeScreen"));
  EXPECT_FALSE(Shown("GamePlayScreen"));
  EXPECT_EQ(TileZ(), (std::vector<float>{0, 30, 60, 90}));
  EXPECT_EQ(tw.Events("tile")[0]["path"], "spawnPoint");
}

// The saber hangs in the camera rig, is the player manager's, and hears the input tracker
// after the force hand (which the player rig makes first).
TEST_F(Scene, TheSaberIsHeldInTheCameraRigAndHearsTheTracker) {
  Load();
  ASSERT_NE(Sword::instance, nullptr);
  const Transform* holder = Sword::instance->transform().parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->gameObject().name(), "CameraRig");
  EXPECT_EQ(PlayerManager::instance->m_sword.get(), Sword::instance);
  ASSERT_NE(UserInputTracker::instance, nullptr);
  EXPECT_EQ(UserInputTracker::instance->Trackers(), (std::vector<ITrackerInterface*>{Hand::instance, Sword::instance}));
  EXPECT_TRUE(Sword::instance->saberMeshObject->activeInHierarchy());
}

TEST_F(Scene, PlayResumesRegisteredCharactersAndSwapsScreensOneFrameLater) {
  Load();
  auto* dummy = tw->CreateObject("Enemy")->AddComponent<Dummy>();
  dummy->SetPause(true);
  GameManager::instance->SuscribeBehaviour(dummy);
  // Registered a second time on purpose: after Play the character must be running, and must still
  // have been disabled just once.
  GameManager::instance->SuscribeBehaviour(dummy);
  Click("PlayButton");
  EXPECT_FALSE(dummy->Pause());
  EXPECT_EQ(dummy->disables, 1);
  // Read before any frame has run: the click alone must not swap the panels; the next step does.
  EXPECT_TRUE(Shown("HomeScreen"));
  tw.Step();
  EXPECT_FALSE(Shown("HomeScreen"));
  EXPECT_TRUE(Shown("GamePlayScreen"));
}

// Runs the same test at each time scale listed below. The checks at 1.9 s and 2.1 s must hold for
// all of them, so a delay kept in real time would fail at 1.5.
class WinDelay : public Scene, public ::testing::WithParamInterface<float> {};

TEST_P(WinDelay, EndScreenShowsTwoSecondsOfGameTimeAfterTheWinAndNextAdvancesTheLevel) {
  Load();
  Click("PlayButton");
  tw.Step();
  Time::SetTimeScale(GetParam());
  GameManager::instance->InvokeWinAction();
  // Stops at 1.9 s, just short of the two seconds; the next run goes to 2.1 s. The margin of 0.1 s
  // on either side absorbs the length of a frame.
  tw.RunFor(2.0f - 0.1f);
  EXPECT_FALSE(Shown("EndScreen"));
  tw.RunFor(0.2f);
  EXPECT_TRUE(Shown("EndScreen"));
  EXPECT_FALSE(Shown("GamePlayScreen"));
  // CanMove is static, so it outlives the scene. The reload has to set it again, which the last
  // check of this test confirms.
  EXPECT_FALSE(Sword::CanMove);
  // Without this the count below would include the four tiles of the first level: 9 instead of 5.
  tw->trace().ClearCaptured();
  Click("NextLevelButton");
  tw.Step(2);  // the reload ends this frame; the new level is laid before the next
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 1);
  EXPECT_EQ(TileZ().size(), 5u);  // level 1 has five tiles
  EXPECT_TRUE(Sword::CanMove);    // the new scene's saber follows the finger again
}
INSTANTIATE_TEST_SUITE_P(TimeScales, WinDelay, ::testing::Values(1.0f, 1.5f));

// Starts from level 2 rather than 0, so a retry that fell back to the first level, or moved on to
// the next, would show in the stored number.
TEST_F(Scene, FailShowsTheFailScreenAndRetryKeepsTheLevel) {
  prefs.SetInt("CurrentLevel", 2);
  Load();
  Click("PlayButton");
  tw.Step();
  GameManager::instance->InvokeFailAction();
  EXPECT_FALSE(Sword::CanMove) << "a fail freezes the saber as a win does";
  // Just past the delay of two seconds, as for a win.
  tw.RunFor(2.1f);
  EXPECT_TRUE(Shown("FailScreen"));
  tw->trace().ClearCaptured();
  Click("RetryButton");
  tw.Step(2);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 2);
  EXPECT_EQ(TileZ().size(), 4u);
  EXPECT_TRUE(Shown("HomeScreen"));
}

// The actions are raised by hand, with no bullet and no boss, so this checks only what the label
// does in answer to them.
TEST_F(Scene, TheLivesLabelCountsLostLivesAndABossBattleHidesIt) {
  Load();
  Click("PlayButton");
  tw.Step();
  EXPECT_EQ(UIController::instance->LifeCountText(), "Lives: 3");
  PlayerManager::instance->LifeLostAction.Invoke();
  EXPECT_EQ(UIController::instance->LifeCountText(), "Lives: 2");
  EXPECT_TRUE(Shown("LivesLabel"));
  UIController::instance->BossBattleBeganAction.Invoke();
  EXPECT_FALSE(Shown("LivesLabel"));
}

TEST_F(Scene, WinThenFailPushesBothScreensInTurn) {
  Load();
  Click("PlayButton");
  tw.Step();
  GameManager::instance->InvokeWinAction();
  tw.RunFor(0.5f);
  GameManager::instance->InvokeFailAction();
  tw.RunFor(1.6f);
  EXPECT_TRUE(Shown("EndScreen"));
  tw.RunFor(0.5f);
  EXPECT_TRUE(Shown("FailScreen"));
  EXPECT_FALSE(Shown("EndScreen"));
}

// Desktop key E lays level 0 again after the tiles already there and reports another start.
TEST_F(Scene, KeyELaysLevelZeroAgainAfterTheLaidTiles) {
  Load();
  tw.PressKey(Key::E);
  // The trace was not cleared, so the list holds the four tiles of the load and then the four new
  // ones, which go on from 120 instead of starting at 0 again.
  EXPECT_EQ(TileZ(), (std::vector<float>{0, 30, 60, 90, 120, 150, 180, 210}));
  int starts = 0;
  for (const Json& e : tw.Events("analytics"))
    if (e.value("status", "") == "start") ++starts;
  // One start comes from the load, the other from the key.
  EXPECT_EQ(starts, 2);
}

TEST_F(Scene, StoredLevelPastTheLastResetsToTheFirst) {
  struct Case {
    int stored, written, tiles;
  };
  // Only a number past the last level is rewritten: 10 becomes 0, while 9 is still a level and
  // keeps its eight tiles. A stored -1 stays -1 and yet lays four tiles.
  for (Case c : {Case{10, 0, 4}, Case{9, 9, 8}, Case{5, 5, 4}, Case{-1, -1, 4}}) {
    prefs.SetInt("CurrentLevel", c.stored);
    // All cases load into the same world, so the tiles of the case before must go first.
    tw->trace().ClearCaptured();
    Load();
    // The fallback of 99 matches no case, so a missing entry cannot pass for one that was kept.
    EXPECT_EQ(prefs.GetInt("CurrentLevel", 99), c.written) << c.stored;
    EXPECT_EQ(TileZ().size(), static_cast<size_t>(c.tiles)) << c.stored;
  }
}

TEST_F(Scene, EachPoolHoldsItsIdsTemplateAndASwapIsCaught) {
  Load();
  auto* pools = tw->FindObjectOfType<ObjectPooler>();
  auto* particles = tw->FindObjectOfType<ParticlePooler>();
  ASSERT_TRUE(pools && particles);
  EXPECT_EQ(content::PoolTemplateMismatch(*pools, *particles), "");
  // A pool is looked up by using its id as the index into the list, so the order of the list
  // matters as much as its contents.
  EXPECT_EQ(pools->PoolObjectList[static_cast<int>(PoolId::DeflectionSparks)].m_templateObject, "DeflectionSpark");
  std::swap(pools->PoolObjectList[0], pools->PoolObjectList[3]);
  EXPECT_EQ(content::PoolTemplateMismatch(*pools, *particles), "pool 0 must hold \"Bullet\", not \"DeflectionSpark\"");
  // Undone before the particle lists are swapped, so that the next message can only be about the
  // particles.
  std::swap(pools->PoolObjectList[0], pools->PoolObjectList[3]);
  std::swap(particles->ParticleTemplateList[0], particles->ParticleTemplateList[1]);
  EXPECT_EQ(content::PoolTemplateMismatch(*pools, *particles),
            "particle pool 0 must hold \"Confetti\", not \"Sparkle\"");
}

TEST_F(Scene, BadDataBuildsNothingAndNamesTheFileAndPlace) {
  struct Case {
    const char* file;
    const char* text;  // null: the file is missing from every directory
    const char* expect;
  };
  const Case cases[] = {
      {"levels.json", "{\"levels\": [\n  [\"smallGrid\",,]\n]}", "line 2"},
      {"levels.json", "{\"levels\": []}", "levels: the list is empty"},
      {"levels.json", "{\"levels\": [[\"smallGrid\", \"bigGrid\"]]}", "levels[0][1]: unknown tile \"bigGrid\""},
      {"tuning.json", "{\"PlayerManager\": {\"maxLives\": \"three\"}}", "PlayerManager.maxLives: expected an integer"},
      {"tiles.json", nullptr, "tiles.json"},
  };
  for (const Case& c : cases) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("deflect-bad-data-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Copies the good files, except one that the case wants missing. A file with bad text is
    // copied too and then overwritten, so the other two are always valid and the error can come
    // only from the spoiled one.
    for (const char* name : {"levels.json", "tuning.json", "tiles.json"})
      if (!(name == std::string(c.file) && !c.text)) fs::copy_file(fs::path(DEFLECT_TEST_DATA_DIR) / name, dir / name);
    if (c.text) {
      std::ofstream(dir / c.file, std::ios::trunc) << c.text;
    }
    test::TestWorld w;
    w->trace().SetCapture(true);
    content::SceneError err;
    w->SetService<content::SceneError>(&err);
    // The temporary directory is the only one given. With the shared one as a fallback, the
    // missing tiles.json would be found there.
    w->resources().SetDataDirectories({dir.string()});
    w->SetSceneBuilder(&content::BuildGameScene);
    w->LoadScene();
    w.Step();
    EXPECT_NE(err.message.find(c.file), std::string::npos) << err.message;
    EXPECT_NE(err.message.find(c.expect), std::string::npos) << err.message;
    // The data must be checked before anything is made: neither a tile nor a manager may be left
    // from a build that failed halfway.
    EXPECT_TRUE(w.Events("tile").empty()) << c.expect;
    EXPECT_EQ(w->Find("GameManager"), nullptr) << c.expect;
    fs::remove_all(dir);
  }
}

TEST_F(Scene, KeyOneTurnsTheSunToDuskAndKeyTwoBack) {
  Load();
  GameObject* sun = tw->Find("Sun");
  ASSERT_NE(sun, nullptr);
  const Vector3 day = sun->transform().forward();
  tw.PressKey(Key::Alpha1);
  // The sun turns over time, so its direction is compared only after four seconds, here and on the
  // way back.
  tw.RunFor(4);
  EXPECT_GT(Angle(sun->transform().forward(), day), 20.0f);
  tw.PressKey(Key::Alpha2);
  tw.RunFor(4);
  EXPECT_LT(Angle(sun->transform().forward(), day), 0.5f);
}

TEST(SceneEffects, TheMainCameraDrawsFogThenBloomUnlessTuningOrTheCommandLineTurnsThemOff) {
  struct Case {
    const char* name;
    const char* tuning;  // a tuning.json of its own, or null for the built-in one
    bool noPost;
    bool fog, bloom;
  };
  const Case cases[] = {
      {"built-in tuning", nullptr, false, true, true},
      {"bloom off", R"({"CameraRig": {"bloom": false}})", false, true, false},
      {"fog off", R"({"CameraRig": {"fog": false}})", false, false, true},
      {"--no-post", nullptr, true, false, false},
  };
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("deflect-effects-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.tuning) std::ofstream(dir / "tuning.json") << c.tuning;
    test::TestWorld w;
    PreferencesStore prefs;
    AppSettings settings;
    settings.noPost = c.noPost;
    content::SceneError err;
    w->SetService<PreferencesStore>(&prefs);
    w->SetService<AppSettings>(&settings);
    w->SetService<content::SceneError>(&err);
    // The temporary directory comes first, so a tuning.json written there is used, while the other
    // files come from the shared one.
    w->resources().SetDataDirectories({dir.string(), DEFLECT_TEST_DATA_DIR});
    w->SetSceneBuilder(&content::BuildGameScene);
    w->LoadScene();
    w.Step();
    ASSERT_FALSE(err.failed()) << err.message;
    GameObject* camera = w->Find("MainCamera");
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetComponent<EnableDepthMap>(), nullptr);
    // An index of -1 means the camera lacks that effect. The position in the component list is
    // compared below because the effects are applied in that order.
    int fogAt = -1, bloomAt = -1, at = 0;
    for (const auto& component : camera->components()) {
      if (dynamic_cast<VerticalFog*>(component.get())) fogAt = at;
      if (auto* bloom = dynamic_cast<HVBloomEffect*>(component.get())) {
        bloomAt = at;
        // Checked only where the case brings no tuning of its own.
        if (!c.tuning) {
          EXPECT_EQ(bloom->iterations, 6);
        }
      }
      ++at;
    }
    EXPECT_EQ(fogAt >= 0, c.fog);
    EXPECT_EQ(bloomAt >= 0, c.bloom);
    if (c.fog && c.bloom) {
      EXPECT_LT(fogAt, bloomAt);  // the glow is not fogged over
    }
    const auto& blits = w->System<RenderSystem>().headlessDevice()->blits();
    // One effect is enough to cause blits; with both off there must be none, so the frame is not
    // copied for nothing.
    EXPECT_EQ(blits.empty(), !c.fog && !c.bloom);
  }
  fs::remove_all(dir);
}

}  // namespace
