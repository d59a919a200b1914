// deflect: runs the game in a window, or headless with a fixed frame time, an input script
// and a trace. Exit codes: 0 done, 1 the autoplay bot gave up a level, 2 bad command line or unreadable input.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/ObjectWatch.h"
#include "content/templates/Tuning.h"
#include "content/GameScene.h"
#include "content/demos/Demos.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DataContract.h"
#include "engine/core/StateDigest.h"
#include "engine/core/World.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/platform/WindowedRunner.h"
#include "engine/render/RenderSystem.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/autoplay/AutoplaySettings.h"

namespace {

// Also the code for failures later in Run, such as an unwritable trace or bad scene data, because
// they all leave through Fail.
constexpr int kUsageError = 2;
constexpr int kDefaultHeadlessFrames = 600;

// One line, always: a file name holding a line break is printed escaped.
int Fail(const std::string& message) {
  // The message is an argument and not the format string, so a percent sign in a file name prints
  // as it is.
  std::fprintf(stderr, "deflect: %s\n", engine::OneLine(message).c_str());
  return kUsageError;
}

// The whole of text as a number of digits only (no sign, no spaces) that fits in out.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  // from_chars alone would accept "-5" for an int, so anything but digits is refused first. This
  // also turns away the empty string.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Digits can still overflow: "18446744073709551616" is one too many for 64 bits, and from_chars
  // then reports an error in ec.
  return ec == std::errc() && end == text.data() + text.size();
}

// "1080x1920" -> width, height; false unless two whole numbers from 1 to 16384.
bool ParseScreen(const std::string& text, int& w, int& h) {
  // Splits at the first x only. In "1080x1920x3" the second part is "1920x3", which ParseWhole
  // refuses because of its x.
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return ParseWhole(std::string_view(text).substr(0, x), w) && ParseWhole(std::string_view(text).substr(x + 1), h) &&
         w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// A range check that, unlike CLI::Range, also refuses nan.
CLI::Validator FiniteRange(double lo, double hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        // strtod leaves end at the start when it reads no number, as with an empty text, and
        // before the leftover when there is one, as in "0.5s". Both are refused.
        if (end == text.c_str() || *end != '\0') return "Value " + text + " is not a number";
        // Written as a negated "inside" test because each comparison with nan is false: v < lo ||
        // v > hi would let nan through.
        if (!(v >= lo && v <= hi)) return "Value " + text + " not in range [" + CLI::detail::to_string(lo) + " - " +
                                              CLI::detail::to_string(hi) + "]";
        // For a CLI11 validator an empty string means the value is accepted; other text is the
        // error shown to the user.
        return {};
      },
      "FLOAT in [" + CLI::detail::to_string(lo) + " - " + CLI::detail::to_string(hi) + "]");
}

// The names alone on one line, for the error about an unknown demo; DemoHelp gives the longer form
// with descriptions.
std::string DemoList() {
  std::string s;
  for (const auto& d : content::Demos()) {
    if (!s.empty()) s += ", ";
    s += std::string(d.name);
  }
  return s;
}

std::string DemoHelp() {
  std::string s = "Run a demo scene instead of the game:";
  for (const auto& d : content::Demos()) s += "\n  " + std::string(d.name) + ": " + std::string(d.description);
  return s;
}

// The order of the steps matters: the command line is parsed and checked, a recording fills in
// what it left open, and only then is the world made from the result. Services and systems are set
// before the scene loads, and each early return hands main its exit code.
int Run(int argc, char** argv) {
  CLI::App cli{"Deflect: a touch-screen saber action game.", "deflect"};
  cli.set_version_flag("--version", "deflect " DEFLECT_VERSION);

  engine::AppSettings s;
  bool headless = false, autoplay = false;
  // -1 means that --frames was not given. The range check on the option starts at 0, so a user
  // cannot enter it, and an explicit 0 stays a real request for no frames.
  int frames = -1, digestEvery = 0, autoplayLevels = 0;
  double dt = 1.0 / 60.0;
  std::string screen = "1080x1920", seedText = "1", dataDir, demo, recordPath;
  std::vector<std::string> watch;

  cli.add_flag("--headless", headless, "Run without a window: fixed frame time, scripted input");
  cli.add_option("--frames", frames, "Frames to run (headless default 600; windowed: until closed)")
      ->check(CLI::Range(0, 1000000000));
  cli.add_option("--dt", dt,
                 "Frame time in seconds: headless (default 1/60), or in a window in place of the real clock "
                 "(the same frames every run, for screenshots)")
      ->check(FiniteRange(1e-4, 1.0));
  // Read as text and converted later by ParseWhole, so a sign, a space or an overflow gets the
  // error message written below.
  cli.add_option("--seed", seedText, "Seed of the random generator, 0 to 18446744073709551615 (default 1)")
      ->type_name("UINT");
  cli.add_option("--input", s.inputPath,
                 "Input script to play (JSON Lines, see docs/input-script.md); a recording replays its run");
  cli.add_option("--record", recordPath,
                 "Record the input and frame times into this file, to replay with --headless --input");
  cli.add_flag("--autoplay", autoplay,
               "The bot plays: touches, swipes and taps of one finger, a human's reaction time and speed "
               "(docs/autoplay.md)");
  cli.add_option("--autoplay-levels", autoplayLevels,
                 "With --autoplay: stop once this many levels are won in a row, through NEXT LEVEL (0: never)")
      ->check(CLI::Range(0, 1000000));
  cli.add_option("--digest", digestEvery, "Trace a digest of every object's pose every N frames (0: never)")
      ->check(CLI::Range(0, 1000000000));
  cli.add_option("--trace", s.tracePath, "Write the trace here (JSON Lines, see docs/trace.md)");
  cli.add_option("--prefs", s.prefsPath, "Preferences file (default: the user's data directory)");
  cli.add_option("--data", dataDir, "Data directory searched before the built-in data")->check(CLI::ExistingDirectory);
  cli.add_option("--screen", screen, "Logical screen size WxH in pixels (default 1080x1920)");
  cli.add_option("--demo", demo, DemoHelp());
  cli.add_option("--screenshot", s.screenshotPath, "Save the last frame as this PNG file (windowed runs only)");
  cli.add_flag("--stats", s.stats, "Print frame statistics at exit, with the busiest frame's draw calls");
  cli.add_option("--events", s.eventsPath, "Write analytics events to this file");
  cli.add_option("--watch", watch, "Trace these objects every frame: NAME[,NAME...] (world position, local Euler angles, active)")
      ->delimiter(',');
  cli.add_flag("--mute", s.mute, "No sound this run (the stored sound setting is kept)");
  cli.add_flag("--no-post", s.noPost, "No post effects (bloom, fog): a slow GPU, or a screenshot without them");
  cli.add_option("--sound-capture", s.soundCapturePath,
                 "Mix the sound into this WAV file instead of the sound card (headless too)");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << "deflect " DEFLECT_VERSION "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    return Fail(std::string(e.what()) + " (see deflect --help)");
  }

  if (!ParseWhole(seedText, s.seed))
    return Fail("--seed: expected a whole number from 0 to 18446744073709551615, not \"" + seedText + "\"");
  if (!ParseScreen(screen, s.screenWidth, s.screenHeight))
    return Fail("--screen: expected WIDTHxHEIGHT in pixels, like 1080x1920, not \"" + screen + "\"");
  // A headless run draws into no pixels: there is no frame to save.
  if (headless && !s.screenshotPath.empty()) return Fail("--screenshot needs a window; it cannot be used with --headless");
  if (autoplay && !demo.empty()) return Fail("--autoplay plays the game; it cannot be used with --demo");
  // count tells an option that was typed from one left at its default, so even "--autoplay-levels
  // 0" is refused without --autoplay.
  if (cli.count("--autoplay-levels") && !autoplay) return Fail("--autoplay-levels needs --autoplay");
  // The game by default; a demo scene only when asked for.
  const content::DemoEntry* scene = nullptr;
  if (!demo.empty()) {
    scene = content::FindDemo(demo);
    if (!scene) return Fail("--demo: no demo named \"" + demo + "\" (demos: " + DemoList() + ")");
  }

  std::optional<engine::InputScript> script;
  if (!s.inputPath.empty()) {
    engine::ScriptError err;
    script = engine::InputScript::Load(s.inputPath, &err);
    if (!script) return Fail(s.inputPath + ": " + err.text());
  }
  // A recording replays the run it was made from: its seed, screen and starting preferences,
  // unless the command line says otherwise; headless, its frames at their recorded lengths.
  const engine::ScriptRecording* recorded = script && script->recording ? &*script->recording : nullptr;
  if (recorded) {
    // Seed and screen are decided separately: with --seed 7 and no --screen, a replay runs with
    // seed 7 on the recorded screen.
    if (!cli.count("--seed")) s.seed = recorded->seed;
    if (!cli.count("--screen")) {
      s.screenWidth = recorded->screenWidth;
      s.screenHeight = recorded->screenHeight;
    }
  }
  std::vector<double> frameTimes;
  // Copied out now because script is moved away before the frame loop. In a window the list stays
  // empty, and the recorded lengths are not used.
  if (script && headless) frameTimes = script->frameTimes;

  s.headless = headless;
  // Autoplay runs until its levels are won (or the bot gives up a level).
  const int headlessFrames = autoplay ? std::numeric_limits<int>::max()
                             : frameTimes.empty() ? kDefaultHeadlessFrames
                                                  : static_cast<int>(frameTimes.size());
  // An explicit --frames wins over all defaults, autoplay's included. -1 reaches only a windowed
  // run, where it means until closed.
  s.frames = frames >= 0 ? frames : (headless ? headlessFrames : -1);
  s.frameTime = dt;
  s.demo = demo;
  // The order of these pushes is the search order: --data first, then one fallback, either the
  // environment's directory or the built-in one. A variable that is set but empty counts as unset.
  if (!dataDir.empty()) s.dataDirectories.push_back(dataDir);
  const char* dataOverride = std::getenv("DEFLECT_DATA_DIR");
  s.dataDirectories.push_back(dataOverride && dataOverride[0] ? dataOverride : DEFLECT_BUILTIN_DATA_DIR);
  if (s.prefsPath.empty()) s.prefsPath = engine::Paths::DefaultPreferencesFile();

  // Declared before the world so they outlive its teardown (OnDestroy may still read them).
  std::unique_ptr<engine::PreferencesStore> prefs;
  engine::WorldOptions wo;
  wo.seed = s.seed;
  wo.screenWidth = s.screenWidth;
  wo.screenHeight = s.screenHeight;
  wo.echoLog = s.tracePath.empty();  // without a trace file the log is the only output
  engine::World world(wo);
  if (!s.tracePath.empty()) {
    std::string err;
    if (!world.trace().Open(s.tracePath, &err)) return Fail("--trace: cannot write " + err);
  }

  // Loaded after the world exists, so a corrupt file's warning lands in the trace. A replay
  // starts from the recorded preferences, in memory: the player's own file is not touched.
  if (recorded && !cli.count("--prefs")) {
    // Built without a path, this store has no file behind it. Giving --prefs takes the other
    // branch, and the recorded preferences are then ignored.
    prefs = std::make_unique<engine::PreferencesStore>();
    for (const auto& [key, value] : recorded->prefs) prefs->SetInt(key, value);
    // The settings are shared as a service below, so the path is emptied to keep them from naming
    // a file this run does not use.
    s.prefsPath.clear();
  } else {
    prefs = std::make_unique<engine::PreferencesStore>(s.prefsPath);
    if (!prefs->openError().empty())
      return Fail(s.prefsPath + ": " + prefs->openError() + "; the preferences file must be a regular file");
  }
  // The world gets plain pointers here; prefs and s stay owned by this function, and both are
  // declared before the world.
  world.SetService(prefs.get());
  world.SetService(&s);
  world.resources().SetDataDirectories(s.dataDirectories);
  // Leaves script moved-from. The seed, screen, preferences and frame times of a recording have
  // all been taken by now, and recorded must not be read after this line.
  if (script) world.System<engine::ScriptedInput>().Play(std::move(*script));
  if (digestEvery > 0) world.System<engine::StateDigest>().SetInterval(digestEvery);
  if (!watch.empty()) world.System<ObjectWatch>().names = watch;
  // Before the scene is built: what it reads from the preferences is what the header says.
  std::unique_ptr<engine::InputRecorder> recorder;
  if (!recordPath.empty()) {
    engine::ScriptRecording start;
    // These are the settled values, after any replay has overridden them, so recording during a
    // replay writes the seed and screen this run really uses.
    start.seed = s.seed;
    start.screenWidth = s.screenWidth;
    start.screenHeight = s.screenHeight;
    start.prefs = prefs->Integers();
    start.version = DEFLECT_VERSION;
    std::string err;
    recorder = engine::InputRecorder::Open(world, recordPath, start, &err);
    if (!recorder) return Fail("--record: cannot write " + err);
  }
  if (!s.soundCapturePath.empty()) {
    std::string err;
    auto capture = engine::WavCaptureDevice::Open(s.soundCapturePath, &err);
    if (!capture) return Fail("--sound-capture: cannot write " + err);
    // The device is set before the scene loads, and a windowed run is later told not to open audio
    // of its own.
    world.System<engine::AudioSystem>().SetDevice(std::move(capture));
  }

  content::SceneError sceneError;
  if (scene) {
    world.SetSceneBuilder(scene->build);
  } else {
    // Registered before LoadScene so that building the game scene can report bad data through it.
    // A demo does not register it, so the check after loading passes.
    world.SetService(&sceneError);
    content::RegisterGameTemplates(world);
    world.SetSceneBuilder(&content::BuildGameScene);
  }
  world.LoadScene();
  // Bad data stops the game before it starts: nothing half-laid is ever played.
  if (sceneError.failed()) return Fail(sceneError.message);

  AutoplayBot* bot = nullptr;
  if (autoplay) {
    AutoplaySettings settings;
    // Starts from the defaults of AutoplaySettings and lays the tuning data over them, which needs
    // the data directories set above.
    content::PlayTuning(world).Apply(content::kAutoplayTuning, settings);
    bot = &world.System<AutoplayBot>();
    bot->Play(settings, autoplayLevels);
  }
  // Started after the scene is loaded, so the autoplay speed printed at the end leaves out
  // loading.
  const auto wallStart = std::chrono::steady_clock::now();

  int code = 0;
  if (s.headless) {
    // The bot is asked before each frame, so no frame runs once it has finished. Past the end of
    // the recorded times the fixed frame time takes over: with 900 times and --frames 1000, the
    // last 100 frames use --dt.
    for (int i = 0; i < s.frames && !(bot && bot->finished()); ++i)
      world.Frame(static_cast<size_t>(i) < frameTimes.size() ? frameTimes[static_cast<size_t>(i)] : s.frameTime);
  } else {
    engine::WindowedRunOptions wr;
    // The window opens at half the logical size in each direction: 1080x1920 gives 540x960.
    wr.windowWidth = s.screenWidth / 2;
    wr.windowHeight = s.screenHeight / 2;
    wr.frames = s.frames;
    // s.frameTime holds 1/60 even when --dt was not typed, so its value cannot tell whether a
    // fixed time was asked for; count can.
    if (cli.count("--dt")) wr.fixedFrameTime = s.frameTime;
    wr.screenshotPath = s.screenshotPath;
    wr.stats = s.stats;
    wr.openAudio = s.soundCapturePath.empty();
    // Gives the windowed loop the same stop condition as the headless one. The pointer is captured
    // by value and belongs to a system of the world, which outlives the run.
    if (bot) wr.done = [bot] { return bot->finished(); };
    code = engine::RunWindowed(world, wr);
  }
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  // Emitted before the flush, so the check that follows covers this last line too.
  world.trace().Emit("end", s.EndFields());
  // A trace that cannot be written (a full disk, /dev/full) must not pass for a run that says nothing.
  if (!world.trace().Flush()) return Fail("--trace: cannot write " + s.tracePath + ": " + std::strerror(errno));
  if (recorder && !recorder->ok()) return Fail("--record: cannot write " + recordPath + ": " + std::strerror(errno));
  if (bot) {
    // Unscaled time, so slow motion or a pause does not distort the ratio: 120 s played in 0.4 s
    // of wall time prints as 300x.
    const double played = world.clock().unscaledTime;
    std::printf("autoplay: %d won, %d lost%s; %.1f s of play in %.3f s of wall time (%.0fx real time)\n", bot->wins(),
                bot->fails(), bot->gaveUp() ? ", gave up a level" : "", played, wallSeconds,
                wallSeconds > 0 ? played / wallSeconds : 0.0);
    // A failure code from the windowed run is kept; giving up a level sets 1 only when the run
    // itself returned 0.
    if (bot->gaveUp() && code == 0) code = 1;
  }
  if (s.stats && s.headless)
    std::printf("frames %d, game time %.3f s, real time %.3f s, objects %zu, routines %zu\n", world.clock().frameCount,
                world.clock().time, world.clock().unscaledTime, world.objectCount(), world.runningRoutines());
  if (s.stats)
    if (auto* rs = world.FindSystem<engine::RenderSystem>())
      std::printf("busiest frame: draw calls %d, triangles %d, post-effect passes %d, temporary textures %d\n",
                  rs->busiestStats().drawCalls, rs->busiestStats().triangles, rs->busiestStats().postPasses,
                  rs->busiestStats().temporariesPeak);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // An exception leaving Run has already unwound the world and the stores. It ends as one
    // escaped line on stderr and code 1, the same number as a level given up, so the message is
    // what tells them apart.
    std::fprintf(stderr, "deflect: internal error: %s\n", engine::OneLine(e.what()).c_str());
    return 1;
  }
}
