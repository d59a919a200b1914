// The windowed runner: SDL2 window, OpenGL 3.3 core context, real clock and real input.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/WindowedRunner.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/render/GlDevice.h"
#include "engine/render/HeadlessDevice.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// Call it before SDL_Quit or any other cleanup, since SDL_GetError reports the latest error. The 2
// it returns is the exit code that RunWindowed passes on.
int NoDisplay(const char* what) {
  std::fprintf(stderr, "deflect: cannot open a window (%s: %s); run with --headless\n", what, SDL_GetError());
  return 2;
}

// Draw statistics as text in the top-right corner of the logical screen, clear of the HUD's
// lives pill on the left.
void QueueStatsOverlay(OverlayQueue& overlay, const DrawStats& s, float fps, int screenWidth, int screenHeight) {
  char text[200];
  std::snprintf(text, sizeof text, "%.0f fps\ndraw calls %d\ntriangles %d\ntexture binds %d\npost passes %d\ntemporaries %d",
                fps, s.drawCalls, s.triangles, s.textureBinds, s.postPasses, s.temporariesPeak);
  // Room for 270 bytes of vertices for each of the 200 characters that text can hold.
  std::vector<char> buffer(200 * 270);
  int quads = stb_easy_font_print(0, 0, text, nullptr, buffer.data(), static_cast<int>(buffer.size()));
  const float scale = 4, width = static_cast<float>(stb_easy_font_width(text)) * scale,
              height = static_cast<float>(stb_easy_font_height(text)) * scale;
  // Right-aligned with a 36 pixel margin: on a 1080 wide screen, text 400 wide starts at 644, and
  // the backdrop's 12 pixel padding spans 632 to 1056.
  const float x0 = static_cast<float>(screenWidth) - 36 - width, top = static_cast<float>(screenHeight) - 24;
  OverlayBatch& backdrop = overlay.Batch(nullptr);
  auto quad = [](OverlayBatch& b, float l, float bo, float r, float t, float cr, float cg, float cb, float ca) {
    OverlayVertex v0{l, bo, 0, 0, cr, cg, cb, ca}, v1{l, t, 0, 0, cr, cg, cb, ca}, v2{r, t, 0, 0, cr, cg, cb, ca},
        v3{r, bo, 0, 0, cr, cg, cb, ca};
    b.vertices.insert(b.vertices.end(), {v0, v1, v2, v0, v2, v3});
  };
  // Added before the glyphs in the same batch, so that the text is drawn over it.
  quad(backdrop, x0 - 12, top - height - 4, x0 + width + 12, top + 12, 0, 0, 0, 0.55f);
  const float* f = reinterpret_cast<const float*>(buffer.data());
  for (int q = 0; q < quads; ++q) {
    // A vertex is 16 bytes, the size of four floats, hence 16 floats a quad. Vertices 0 and 2 are
    // opposite corners, at v[0], v[1] and v[8], v[9]. The font's y grows downwards, so it is
    // subtracted from top.
    const float* v = f + q * 16;  // four vertices of x, y, z, colour
    float l = x0 + v[0] * scale, r = x0 + v[8] * scale;
    float t = top - v[1] * scale, b = top - v[9] * scale;
    quad(backdrop, l, b, r, t, 1, 1, 0.8f, 1);
  }
}

bool WriteScreenshot(GlDevice& gl, RenderTexture& screen, const std::string& path) {
  std::vector<uint8_t> px = gl.ReadPixels(screen);
  int w = screen.width(), h = screen.height();
  // GL rows run bottom to top, PNG rows top to bottom.
  std::vector<uint8_t> flipped(px.size());
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(&px[static_cast<size_t>(y) * row], row, &flipped[static_cast<size_t>(h - 1 - y) * row]);
  // Forces every pixel opaque, as alpha left by blending would make parts of the PNG see-through.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row)) != 0;
}

}  // namespace

// Opens the window and GL context, lends the world its devices, then repeats events, frame and
// present until something ends the run. A failure during setup undoes what was opened and returns
// 2; a failed screenshot returns 1. Teardown hands the devices back before the context and SDL go,
// since they depend on both.
int RunWindowed(World& world, const WindowedRunOptions& options) {
  // SDL would fall back to its invisible offscreen driver; without a display server (and no
  // driver asked for explicitly) there is nothing to show.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "deflect: no display available; run with --headless\n");
    return 2;
  }
  // Keeps SDL from also sending a mouse event for each touch, which arrives as a finger event
  // already.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoDisplay("video");
  // SDL may still have chosen an invisible driver by itself; one named in SDL_VIDEODRIVER is
  // respected.
  if (!std::getenv("SDL_VIDEODRIVER") && (std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen" ||
                                          std::string_view(SDL_GetCurrentVideoDriver()) == "dummy")) {
    SDL_Quit();
    std::fprintf(stderr, "deflect: no display available; run with --headless\n");
    return 2;
  }
  // These attributes apply to windows and contexts created afterwards, so they must come before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window =
      SDL_CreateWindow("Deflect", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth,
                       options.windowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    int rc = NoDisplay("window");
    SDL_Quit();
    return rc;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    // The message is printed before the cleanup, while SDL still holds the error that caused it.
    int rc = NoDisplay("OpenGL 3.3 context");
    SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
  }
  // Tries adaptive vsync (-1) first and falls back to plain vsync where the driver refuses it.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);

  RenderSystem& rs = world.System<RenderSystem>();
  auto device = std::make_unique<GlDevice>();
  // Stays usable after the move for Present and ReadPixels, but only until SetDevice replaces the
  // device during teardown.
  GlDevice& gl = *device;
  rs.SetDevice(std::move(device));
  if (world.options().echoLog) Debug::LogHost(LogLevel::Info, "render", gl.description());

  // The phone's vibration service: a real rumble when a haptic device is present.
  Haptics haptics(OpenSdlHapticDevice());
  // A service registered earlier is kept. Otherwise the world points at this local object, so it
  // has to be unregistered before returning.
  if (!world.GetService<Haptics>()) world.SetService(&haptics);
  // The sound card; without one the world keeps its silent null device.
  AudioSystem* audio = options.openAudio ? &world.System<AudioSystem>() : nullptr;
  if (audio) audio->SetDevice(OpenSdlAudioDevice());

  SdlInput input;
  bool showStats = false, running = true;
  int frames = 0;
  float fps = 0;
  Uint64 freq = SDL_GetPerformanceFrequency(), last = SDL_GetPerformanceCounter();
  while (running) {
    ScreenMapping map;
    // Read again each frame because the window can be resized.
    SDL_GetWindowSize(window, &map.windowWidth, &map.windowHeight);
    map.screenWidth = world.screenWidth();
    map.screenHeight = world.screenHeight();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) running = false;
      // F3 is still passed to Handle, so the game sees the key as well.
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) showStats = !showStats;
      input.Handle(e, world.input(), map);
    }
    if (!running) break;
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / static_cast<double>(freq);
    last = now;
    // A running average seeded by the first measured frame: at 60 fps, one frame of 1/30 s gives
    // 60 * 0.95 + 0.05 * 30 = 58.5.
    if (dt > 0) fps = fps == 0 ? static_cast<float>(1.0 / dt) : fps * 0.95f + static_cast<float>(0.05 / dt);
    if (showStats) QueueStatsOverlay(rs.overlay(), rs.stats(), fps, world.screenWidth(), world.screenHeight());
    // With a fixed step the world ignores the real clock, while dt still feeds the fps figure.
    world.Frame(options.fixedFrameTime > 0 ? options.fixedFrameTime : dt);
    int dw = 0, dh = 0;
    // The drawable is measured in pixels and can exceed the window size on high-DPI displays, so
    // the mapping's size would not do here.
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    gl.Present(rs.screen(), dw, dh);
    SDL_GL_SwapWindow(window);
    // Tested after the frame, so a limit of 0 still runs one frame; a negative limit never stops
    // the loop.
    if (options.frames >= 0 && ++frames >= options.frames) running = false;
    if (options.done && options.done()) running = false;
  }

  int rc = 0;
  // Must read the screen before the GL device is replaced below.
  if (!options.screenshotPath.empty() && !WriteScreenshot(gl, rs.screen(), options.screenshotPath)) {
    std::fprintf(stderr, "deflect: could not write screenshot %s\n", options.screenshotPath.c_str());
    rc = 1;
  }
  if (options.stats) {
    const DrawStats& s = rs.stats();
    std::printf("stats: draw calls %d, triangles %d, texture binds %d, render textures %d, post-effect passes %d, "
                "temporary textures %d\n",
                s.drawCalls, s.triangles, s.textureBinds, s.renderTextures, s.postPasses, s.temporariesPeak);
  }
  // Removes the service only if it is the one set here, leaving another owner's in place.
  if (world.GetService<Haptics>() == &haptics) world.SetService<Haptics>(nullptr);
  if (audio) audio->SetDevice(nullptr);  // SDL's audio thread stops before SDL_Quit
  // GL objects go while the context still exists.
  rs.SetDevice(std::make_unique<HeadlessDevice>());
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return rc;
}

}  // namespace engine
