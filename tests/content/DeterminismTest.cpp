// The real game scene is a function of its seed, its data and its input: run twice it gives
// the same trace and the same scene frame by frame, and a windowed run's recording replays
// headless to the recorded trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "content/GameScene.h"
#include "content/demos/Demos.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/platform/WidgetLocator.h"
#include "engine/platform/sdl/SdlInput.h"
#include "tests/support/RunRecord.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// One run of the game scene over the built-in data, preferences in memory. The game's
// singletons belong to one world at a time: a run ends before the next one starts.
struct GameRun {
  test::TestWorld tw;
  PreferencesStore prefs;
  content::SceneError error;
  std::vector<test::FrameRecord> frames;

  explicit GameRun(uint64_t seed, const std::vector<std::pair<std::string, int>>& startPrefs = {},
                   void (*scene)(World&) = &content::BuildGameScene)
      : tw(1.0 / 60.0, seed) {
    for (const auto& [key, value] : startPrefs) prefs.SetInt(key, value);
    tw->SetService<PreferencesStore>(&prefs);
    tw->SetService<content::SceneError>(&error);
    tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
    content::RegisterGameTemplates(tw.world());
    tw->SetSceneBuilder(scene);
  }
  void Load() {
    tw->LoadScene();
    ASSERT_FALSE(error.failed()) << error.message;
  }
  void Frame(double dt) {
    tw->Frame(dt);
    frames.push_back(test::RecordFrame(tw.world()));
  }
  const std::vector<Json>& trace() { return tw->trace().captured(); }
  bool Traced(const char* kind, const char* field, const char* value) {
    return std::any_of(trace().begin(), trace().end(),
                       [&](const Json& e) { return e.value("kind", "") == kind && e.value(field, "") == value; });
  }
};

// What is left of a run once its world is gone. Figures measured on the wall clock (an
// event's "wall" object) differ from run to run by nature and are left out.
struct Outcome {
  std::vector<Json> trace;
  std::vector<test::FrameRecord> frames;
  explicit Outcome(GameRun& run) : trace(run.trace()), frames(std::move(run.frames)) {
    for (Json& e : trace) e.erase("wall");
  }
};

// Both runs' traces, in full, and the first frame where they part.
void ExpectSameRun(const Outcome& a, const Outcome& b) {
  EXPECT_EQ(test::FirstDifference(a.frames, b.frames), "");
  ASSERT_EQ(a.trace.size(), b.trace.size());
  for (size_t i = 0; i < a.trace.size(); ++i) ASSERT_EQ(a.trace[i], b.trace[i]) << "trace event " << i;
}

TEST(Determinism, TheSameSeedAndScriptGiveTheSameRunTwiceInOneProcess) {
  auto script = InputScript::Load(DEFLECT_LEVEL1_SCRIPT);
  ASSERT_TRUE(script);
  auto play = [&] {
    GameRun run(7);
    run.Load();
    run.tw->System<ScriptedInput>().Play(*script);
    for (int i = 0; i < 960; ++i) run.Frame(1.0 / 60.0);
    EXPECT_TRUE(run.Traced("checkpoint", "event", "spawned"));  // it reached the fight
    return Outcome(run);
  };
  const Outcome first = play();
  ExpectSameRun(first, play());
}

TEST(Determinism, SlicedPiecesFallAlikeTwiceInOneProcess) {
  // Random cut planes, convex pieces thrown apart and tumbling on the floor: the physics.
  auto play = [] {
    GameRun run(3, {}, content::FindDemo("slice")->build);
    run.Load();
    for (int i = 0; i < 420; ++i) run.Frame(1.0 / 60.0);
    EXPECT_TRUE(run.Traced("cut", "object", "Crate"));
    return Outcome(run);
  };
  const Outcome first = play();
  ExpectSameRun(first, play());
}

// Mouse events at a point of the 1080 x 1920 screen, in the 540 x 960 window the windowed
// runner opens over it.
SDL_Event Mouse(Uint32 type, Vector2 screen, Uint8 button = SDL_BUTTON_LEFT) {
  const int x = static_cast<int>(screen.x / 2), y = static_cast<int>((1920 - screen.y) / 2);
  return type == SDL_MOUSEMOTION ? test::Motion(x, y) : test::Button(type, button, x, y);
}

// What the platform delivers from t seconds of real time on, in one frame.
struct Delivery {
  double t;
  std::vector<SDL_Event> events;
};

std::vector<Delivery> WindowedSession(Vector2 playButton) {
  using test::Finger, test::KeyEvent, test::Window;
  auto tap = [](double t, Vector2 p) {
    return std::vector<Delivery>{{t, {Mouse(SDL_MOUSEMOTION, p), Mouse(SDL_MOUSEBUTTONDOWN, p)}},
                                 {t + 0.05, {Mouse(SDL_MOUSEBUTTONUP, p)}}};
  };
  std::vector<Delivery> d = {
      {0.1, {Mouse(SDL_MOUSEMOTION, {100, 100}), Mouse(SDL_MOUSEMOTION, {120, 130})}},
      {1.0, {Window(SDL_WINDOWEVENT_FOCUS_LOST)}},
      {1.2, {Window(SDL_WINDOWEVENT_FOCUS_GAINED)}},  // the application resumes
      // Pressed and released within one frame: the release waits for the next.
      {2.283, {Mouse(SDL_MOUSEMOTION, {636, 1203}), Mouse(SDL_MOUSEBUTTONDOWN, {636, 1203}),
               Mouse(SDL_MOUSEBUTTONUP, {636, 1203})}},
      {3.2, {Mouse(SDL_MOUSEBUTTONDOWN, {100, 500}), Mouse(SDL_MOUSEMOTION, {150, 510})}},
      {3.25, {Mouse(SDL_MOUSEMOTION, {300, 540}), Mouse(SDL_MOUSEMOTION, {450, 560}),
              Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f)}},
      {3.3, {Mouse(SDL_MOUSEMOTION, {700, 600}), Finger(SDL_FINGERMOTION, 42, 0.6f, 0.4f),
             Mouse(SDL_MOUSEBUTTONUP, {900, 620})}},
      {3.35, {Finger(SDL_FINGERUP, 42, 0.6f, 0.4f), Mouse(SDL_MOUSEBUTTONDOWN, {500, 500}, SDL_BUTTON_RIGHT)}},
      {3.4, {Mouse(SDL_MOUSEBUTTONUP, {500, 500}, SDL_BUTTON_RIGHT)}},
      {4.0, {Mouse(SDL_MOUSEBUTTONDOWN, {540, 300})}},
      {4.1, {Window(SDL_WINDOWEVENT_FOCUS_LOST)}},  // cancels the finger held down
      {4.3, {Window(SDL_WINDOWEVENT_FOCUS_GAINED)}},
      {13.8, {KeyEvent(SDL_KEYDOWN, SDLK_d)}},  // slides the camera
      {14.0, {KeyEvent(SDL_KEYUP, SDLK_d)}},
      {14.2, {KeyEvent(SDL_KEYDOWN, SDLK_e)}},  // lays level 0 again
      {14.3, {KeyEvent(SDL_KEYUP, SDLK_e)}},
  };
  for (auto& part : {tap(0.5, playButton), tap(2.567, {540, 1203}), tap(2.85, {444, 1203}), tap(10.35, {602, 1233}),
                     tap(10.633, {540, 1233}), tap(10.917, {478, 1233}), tap(12.867, {602, 1233}),
                     tap(13.15, {540, 1233}), tap(13.433, {478, 1233})})
    d.insert(d.end(), part.begin(), part.end());
  std::stable_sort(d.begin(), d.end(), [](const Delivery& a, const Delivery& b) { return a.t < b.t; });
  return d;
}

TEST(Determinism, ARecordedWindowedRunReplaysHeadlessToTheSameTrace) {
  // Frame times as a window measures them: uneven, a hitch past the frame cap, one frame of
  // no time at all.
  const double pattern[] = {0.0167, 0.0071, 0.0243, 0.0333, 0.0119, 0.0167, 0.0201, 0.0138};
  auto frameTime = [&](int i) { return i == 20 ? 0.5 : i == 40 ? 0.0 : pattern[i % 8] + 1e-5 * (i % 7); };
  test::TempDirectory dir("deflect-replay");
  const std::string path = (dir.path() / "session.jsonl").string();

  std::optional<Outcome> recorded;
  {
    GameRun windowed(11, {{"CurrentLevel", 0}});
    ScriptRecording start;
    start.seed = 11;
    start.prefs = windowed.prefs.Integers();
    windowed.Load();
    std::string error;
    auto recorder = InputRecorder::Open(windowed.tw.world(), path, start, &error);
    ASSERT_NE(recorder, nullptr) << error;
    windowed.Frame(frameTime(0));  // the screens are laid out
    const WidgetLocator* widgets = windowed.tw->GetService<WidgetLocator>();
    ASSERT_NE(widgets, nullptr);
    const std::vector<Delivery> session = WindowedSession(*widgets->ScreenCenterOf("PlayButton"));
    SdlInput sdl;
    size_t next = 0;
    for (int i = 1; windowed.tw->clock().unscaledTime < 16; ++i) {
      for (; next < session.size() && session[next].t <= windowed.tw->clock().unscaledTime; ++next)
        for (const SDL_Event& e : session[next].events) sdl.Handle(e, windowed.tw->input(), ScreenMapping{});
      windowed.Frame(frameTime(i));
    }
    ASSERT_EQ(next, session.size());
    // The session reached the game: a resume, the fight, the level laid again.
    EXPECT_TRUE(windowed.Traced("social", "type", "activate"));
    EXPECT_TRUE(windowed.Traced("checkpoint", "event", "spawned"));
    recorded.emplace(windowed);
  }

  auto recording = InputScript::Load(path);
  ASSERT_TRUE(recording);
  ASSERT_TRUE(recording->recording);
  EXPECT_EQ(recording->frameTimes.size(), recorded->frames.size());
  GameRun replay(recording->recording->seed, recording->recording->prefs);
  replay.Load();
  const std::vector<double> times = recording->frameTimes;
  replay.tw->System<ScriptedInput>().Play(std::move(*recording));
  for (double dt : times) replay.Frame(dt);
  ExpectSameRun(*recorded, Outcome(replay));
}

}  // namespace
