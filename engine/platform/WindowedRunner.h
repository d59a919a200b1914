#pragma once
// Runs a world in a real window (SDL2 + OpenGL), with the real clock (or a fixed frame time)
// and real input.
#include <string>

namespace engine {

class World;

struct WindowedRunOptions {
  int windowWidth = 540;   // window size in screen pixels; the logical screen is scaled into it
  int windowHeight = 960;
  int frames = -1;         // stop after this many frames; -1 runs until the window closes
  std::string screenshotPath;  // PNG of the last frame, when set
  bool stats = false;          // print draw statistics at exit
  bool openAudio = true;       // play the world's sound on the sound card (false: it goes elsewhere)
  // Seconds each frame steps the world by instead of the clock, when above 0: the same frame
  // is drawn whatever the machine's speed (a screenshot of a given moment).
  double fixedFrameTime = 0;
};

// Returns the process exit code: 0 on a clean close, 2 when no display can be opened
// (after printing one line that suggests --headless).
int RunWindowed(World& world, const WindowedRunOptions& options);

}  // namespace engine
