// Renders the demo in a real window (under Xvfb in CI) and checks the screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "content/demos/Demos.h"
#include "engine/core/Transform.h"
#include "engine/platform/WindowedRunner.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

// The system's GL driver and D-Bus keep allocations past exit (their libraries are unloaded
// by then, so the leak reports cannot even name them); our own leaks are caught by the other
// test binaries.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace engine {
namespace {

TEST(Window, DemoRendersAndALitObjectAppearsWhereTheCameraSays) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
  test::TestWorld tw;
  tw->SetSceneBuilder(content::BuildRenderDemo);
  tw->LoadScene();
  auto shot = std::filesystem::temp_directory_path() / ("deflect-render-smoke-" + std::to_string(::getpid()) + ".png");
  WindowedRunOptions o;
  o.frames = 20;
  o.screenshotPath = shot.string();
  ASSERT_EQ(RunWindowed(tw.world(), o), 0);

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  std::filesystem::remove(shot);
  ASSERT_EQ(w, tw->screenWidth());
  ASSERT_EQ(h, tw->screenHeight());
  auto at = [&](int x, int y) {  // screen coordinates: origin bottom-left
    const unsigned char* p = px + (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Not blank: the picture has many distinct colours.
  std::set<int> colours;
  for (int y = 0; y < h; y += 37)
    for (int x = 0; x < w; x += 37) {
      auto c = at(x, y);
      colours.insert((c[0] / 8) << 10 | (c[1] / 8) << 5 | (c[2] / 8));
    }
  EXPECT_GT(colours.size(), 20u);

  // The red figure's torso is where WorldToScreenPoint puts it, and lit red.
  Transform* torso = tw->Find("FigureLeft")->transform().Find("Torso");
  ASSERT_NE(torso, nullptr);
  Vector3 s = Camera::main()->WorldToScreenPoint(torso->position());
  ASSERT_GT(s.z, 0);
  auto c = at(static_cast<int>(s.x), static_cast<int>(s.y));
  EXPECT_GT(c[0], 120);
  EXPECT_GT(c[0], c[1] + 50);
  EXPECT_GT(c[0], c[2] + 50);
  stbi_image_free(px);
}

// With a fixed frame time the window's frames advance the world by exactly that, whatever the
// real clock did, so a screenshot of frame N is the same picture every run.
TEST(Window, AFixedFrameTimeStandsInForTheRealClock) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
  test::TestWorld tw;
  tw->SetSceneBuilder(content::BuildRenderDemo);
  tw->LoadScene();
  WindowedRunOptions o;
  o.frames = 12;
  o.fixedFrameTime = 0.25;
  ASSERT_EQ(RunWindowed(tw.world(), o), 0);
  EXPECT_EQ(tw->clock().frameCount, 12);
  EXPECT_DOUBLE_EQ(tw->clock().unscaledTime, 3.0);
}

}  // namespace
}  // namespace engine
