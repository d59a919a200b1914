// Every registered shader builds on a real GL driver (Mesa under Xvfb in CI), through the path
// the device draws with: on an OpenGL 3.3 core context, and on an OpenGL ES 3.0 one when the
// driver offers it, so the sources stay valid for both.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/GlDevice.h"
#include "engine/render/Shader.h"
#include "tests/support/TestWorld.h"

// The system's GL driver keeps allocations past exit; our own leaks are caught elsewhere.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace engine {
namespace {

struct Context {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  Context(int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    window = SDL_CreateWindow("shaders", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) gl = SDL_GL_CreateContext(window);
  }
  ~Context() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
  }
};

TEST(Shaders, EveryRegisteredShaderBuildsOnDesktopGlAndGlEs) {
  if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display";
  test::TestWorld tw;
  ASSERT_FALSE(Shader::All().empty());
  struct Profile {
    const char* name;
    int mask, major, minor;
    bool required;
  };
  const Profile profiles[] = {{"OpenGL 3.3 core", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, true},
                              {"OpenGL ES 3.0", SDL_GL_CONTEXT_PROFILE_ES, 3, 0, false}};
  int built = 0;
  for (const Profile& p : profiles) {
    SCOPED_TRACE(p.name);
    Context context(p.mask, p.major, p.minor);
    if (!context.gl) {
      EXPECT_FALSE(p.required) << SDL_GetError();
      continue;
    }
    std::vector<std::string> failures;
    {
      GlDevice device;
      failures = device.BuildAllShaders();
    }
    for (const std::string& f : failures) ADD_FAILURE() << f;
    ++built;
  }
  EXPECT_GE(built, 1);
  SDL_Quit();
}

}  // namespace
}  // namespace engine
