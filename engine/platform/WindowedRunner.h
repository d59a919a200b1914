#pragma once
// Runs a world in a real window (SDL2 + OpenGL), with the real clock (or a fixed frame time) and
// real input.
#include <functional>
#include <string>

namespace engine {

class World;

struct WindowedRunOptions {
  int windowWidth = 540;   // window size in screen pixels; the logical screen is scaled into it
  int windowHeight = 960;
  int frames = -1;         // stop after this many frames; -1 runs until the window closes
  // Seconds each frame advances the world, in place of the real clock (0: the real clock). A
  // fixed step makes a windowed run, its input script and its screenshot the same every time.
  double fixedFrameTime = 0;
  std::string screenshotPath;  // PNG of the last frame, when set
  bool stats = false;          // print draw statistics at exit
  bool openAudio = true;       // play the world's sound on the sound card (false: it goes elsewhere)
  std::function<bool()> done;  // when set, asked after every frame: true ends the run
};

// Returns the process exit code: 0 on a clean close, 2 when no display can be opened
// (after printing one line that suggests --headless).
int RunWindowed(World& world, const WindowedRunOptions& options);

}  // namespace engine
