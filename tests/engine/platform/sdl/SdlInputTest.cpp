/*
 * Feeds hand-built SDL events to SdlInput and checks what the engine's input state shows
 * afterwards. Handle translates an event through the ScreenMapping into InputState, and BeginFrame
 * makes the result visible, so an event must be fed before the frame in which a test looks for it.
 * The mapping and the key table are also tested on their own, without events.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/platform/sdl/SdlInput.h"
#include "tests/support/SdlEvents.h"

namespace engine {
namespace {

using test::App;
using test::Button;
using test::FocusLost;
using test::Finger;
using test::Motion;
using test::Window;

// A 540 × 960 window over the 1080 × 1920 screen: twice the size, no bars.
struct InputFixture : ::testing::Test {
  void Feed(const SDL_Event& e) { sdl.Handle(e, input, map); }
  // Time advances before the call, so the first frame is at 1/60 s and later ones keep rising.
  void Frame() { input.BeginFrame(t += 1.0 / 60.0); }
  SdlInput sdl;
  InputState input;
  ScreenMapping map;
  double t = 0;
};

// SDL counts y down from the top, the engine up from the bottom. The press at (100, 900) doubles
// to (200, 1800) and flips to (200, 1920 - 1800) = (200, 120). The steps without events show that
// a finger kept down turns Stationary instead of repeating its last phase.
TEST_F(InputFixture, LeftMouseDrivesFingerZeroThroughEveryPhase) {
  struct Step {
    std::vector<SDL_Event> events;
    TouchPhase phase;
    Vector2 position;
  };
  const Step steps[] = {
      {{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 900)}, TouchPhase::Began, {200, 120}},
      {{}, TouchPhase::Stationary, {200, 120}},
      {{Motion(150, 800)}, TouchPhase::Moved, {300, 320}},
      {{}, TouchPhase::Stationary, {300, 320}},
      {{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 150, 800)}, TouchPhase::Ended, {300, 320}},
  };
  for (const Step& s : steps) {
    for (const auto& e : s.events) Feed(e);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    const Touch& touch = input.GetTouch(0);
    EXPECT_EQ(touch.fingerId, 0);
    EXPECT_EQ(touch.phase, s.phase);
    EXPECT_TRUE(Equal(touch.position, s.position)) << touch.position.x << "," << touch.position.y;
  }
  // Ended lasts a single frame; on the next one the touch is gone.
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFixture, LosingFocusCancelsTouchesAndReleasesKeys) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_t;
  Feed(key);
  Frame();
  EXPECT_TRUE(input.GetKey(Key::T));
  Feed(FocusLost());
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(input.GetKey(Key::T));
  // The button coming up after focus returns is not a second release.
  Feed(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

// Resuming takes a departure and a return, so a focus gain with no loss before it must not count.
TEST_F(InputFixture, ComingBackAfterBeingAwayResumesTheApplicationOnTheNextFrame) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    bool resumed;
  };
  const Case cases[] = {
      {"focus back", {FocusLost(), Window(SDL_WINDOWEVENT_FOCUS_GAINED)}, true},
      {"foreground again", {App(SDL_APP_WILLENTERBACKGROUND), App(SDL_APP_DIDENTERFOREGROUND)}, true},
      {"focus gained without being lost", {Window(SDL_WINDOWEVENT_FOCUS_GAINED)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new translator per case, so nothing it remembers about being away carries over from the
    // case before.
    SdlInput fresh;
    for (const SDL_Event& e : c.events) fresh.Handle(e, input, map);
    Frame();
    EXPECT_EQ(input.applicationResumed(), c.resumed);
    // The flag lasts one frame. This second frame also clears it for the next case, which shares
    // the same InputState.
    Frame();
    EXPECT_FALSE(input.applicationResumed());
  }
}

// The right button holds id 1, so SDL finger 77 gets 0 and finger 55 has to skip to 2. Finger
// coordinates are fractions of the window with y down: (0.25, 0.25) becomes 0.25 * 1080 = 270 and
// 0.75 * 1920 = 1440.
TEST_F(InputFixture, RightButtonHoldsASecondFingerAndTouchesTakeFreeIdsInArrivalOrder) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 270, 480));
  Feed(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  Feed(Finger(SDL_FINGERDOWN, 55, 0.75f, 0.75f));
  Frame();
  ASSERT_EQ(input.touchCount(), 3);
  std::map<int, Vector2> byId;
  for (const Touch& t : input.touches()) byId[t.fingerId] = t.position;
  EXPECT_TRUE(Equal(byId.at(1), Vector2(540, 960)));
  EXPECT_TRUE(Equal(byId.at(0), Vector2(270, 1440)));  // first touch: finger 0
  EXPECT_TRUE(Equal(byId.at(2), Vector2(810, 480)));   // second: the next free id
  Feed(Finger(SDL_FINGERUP, 77, 0.25f, 0.25f));
  // One frame shows the lifted touch as Ended and the next drops it, after which id 0 can be
  // handed out again.
  Frame();
  Frame();
  Feed(Finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f));
  Frame();
  bool reused = false;
  for (const Touch& t : input.touches()) reused |= t.fingerId == 0 && t.phase == TouchPhase::Began;
  EXPECT_TRUE(reused);
}

// The picture is scaled by the smaller ratio and centred. A window of 1080 × 960 gives min(1, 0.5)
// = 0.5, so the picture is 540 wide with (1080 - 540) / 2 = 270 of bar on either side, and window
// x 270 is screen x 0.
TEST(ScreenMapping, KeepsAspectWithBars) {
  struct Case {
    int winW, winH;
    Vector2 window, screen;
  };
  const Case cases[] = {
      {540, 960, {0, 0}, {0, 1920}},          // top-left corner
      {540, 960, {540, 960}, {1080, 0}},      // bottom-right corner
      {1080, 960, {270, 960}, {0, 0}},        // wide window: bars left and right
      {1080, 960, {540, 480}, {540, 960}},    // centre stays centre
      {540, 1920, {0, 480}, {0, 1920}},       // tall window: bars above and below
  };
  for (const Case& c : cases) {
    ScreenMapping m{c.winW, c.winH, 1080, 1920};
    Vector2 got = m.ToScreen(c.window.x, c.window.y);
    EXPECT_TRUE(Equal(got, c.screen)) << c.winW << "x" << c.winH << " -> " << got.x << "," << got.y;
  }
}

// A key with no engine counterpart, here Print Screen, gives Key::None.
TEST(SdlKeys, MapToEngineKeys) {
  const std::pair<SDL_Keycode, Key> cases[] = {{SDLK_a, Key::A},        {SDLK_z, Key::Z},       {SDLK_1, Key::Alpha1},
                                               {SDLK_F3, Key::F3},      {SDLK_SPACE, Key::Space}, {SDLK_LEFT, Key::LeftArrow},
                                               {SDLK_RCTRL, Key::RightControl}, {SDLK_PRINTSCREEN, Key::None}};
  for (auto [sdl, key] : cases) EXPECT_EQ(KeyFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

}  // namespace
}  // namespace engine
