/*
 * Checks that HVHandController moves a hand image toward the pointer on some canvas kinds, stays
 * put on others, and swaps its sprite while pressed. HandRig builds a fresh world for each test,
 * with the canvas the case asks for and the hand beneath it. The parameterised test raises a touch
 * and compares the path with the case's target, then counts logged errors. The last test follows
 * one press and release with hover following turned off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "src/player/HVHandController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Compared with whole log lines, so it must match the logged text exactly.
const char* const kNoCanvas = "HVHand needs a Canvas component in parent to update position";

enum class Parent { None, Overlay, WorldSpace, Camera };

struct HandCase {
  const char* name;
  Parent parent;
  Vector2 pointer;
  bool moves;
  // Read only when moves is true, so the cases that stay still leave it empty.
  Vector3 target;  // where the pointer lies on the canvas
};

struct HandRig {
  test::TestWorld tw{1.0f / 60.0f};
  HVHandController* hand = nullptr;
  Image* image = nullptr;
  // Each sprite gets its own image object, because the tests tell the two apart by comparing image
  // pointers.
  Sprite normal{std::make_shared<OverlayImage>(), {}, {}, 1};
  Sprite pressed{std::make_shared<OverlayImage>(), {}, {}, 1};

  // The camera-mode canvas's camera sits at the origin looking along +z, 10 units away.
  explicit HandRig(Parent parent) {
    // Stays null for Parent::None, which leaves the hand with no canvas above it.
    Transform* under = nullptr;
    if (parent != Parent::None) {
      Canvas* canvas = ui::CreateCanvas(tw.world(), "Canvas");
      if (parent == Parent::WorldSpace) canvas->renderMode = RenderMode::WorldSpace;
      if (parent == Parent::Camera) {
        canvas->renderMode = RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = tw->CreateObject("Camera");
        canvas->planeDistance = 10;
      }
      canvas->Refresh();
      under = &canvas->transform();
    }
    image = ui::CreateImage(tw.world(), "Hand", under, {64, 64}, Color(1, 1, 1, 1));
    hand = image->gameObject().AddComponent<HVHandController>();
    hand->handNormal = normal;
    hand->handPressed = pressed;
    // This first frame runs before a test reads its start position, and it counts towards the
    // frames on which a missing canvas is reported.
    tw.Step();
  }
  Vector3 position() const { return hand->transform().position(); }
};

class HandPointer : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandPointer, FollowsThePointerOnlyOnScreenSpaceCanvases) {
  const HandCase& c = GetParam();
  HandRig rig(c.parent);
  Vector3 start = rig.position();
  rig.tw.TouchBegan(c.pointer);
  rig.tw.Step();
  Vector3 afterOne = rig.position();
  // At 60 frames a second this is 180 frames, each leaving 5/6 of the distance, so under 1e-14 of
  // it remains.
  rig.tw.RunFor(3);
  if (c.moves) {
    // A sixth of the way per frame at followSpeed 10 and 60 frames a second.
    EXPECT_TRUE(Equal(afterOne, Lerp(start, c.target, 10.0f / 60.0f)));
    EXPECT_LT(Distance(rig.position(), c.target), 1e-3f);  // pixels: float rounding only
  } else {
    EXPECT_TRUE(Equal(rig.position(), start));
  }
  // Without a canvas the error comes on every frame the hand would move: each one here.
  auto lines = rig.tw.LogLines();
  int errors = static_cast<int>(std::count(lines.begin(), lines.end(), std::string(kNoCanvas)));
  // A world-space canvas also keeps the hand still, but without an error, so it expects 0 here.
  EXPECT_EQ(errors, c.parent == Parent::None ? rig.tw->clock().frameCount : 0);
}

// The camera case touches the centre of the view, which lies straight ahead of a camera at the
// origin, at plane distance 10: (0, 0, 10). Case names become test names, so they hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Canvases, HandPointer,
    ::testing::Values(HandCase{"Overlay", Parent::Overlay, {100, 200}, true, {100, 200, 0}},
                      HandCase{"CameraCentre", Parent::Camera, {540, 960}, true, {0, 0, 10}},
                      HandCase{"WorldSpace", Parent::WorldSpace, {100, 200}, false, {}},
                      HandCase{"NoCanvas", Parent::None, {100, 200}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandPointerState, PressSwapsTheSpriteAndHoldGatesFollowing) {
  HandRig rig(Parent::Overlay);
  // With this off, the hand may follow only while it is pressed.
  rig.hand->followMouse = false;
  EXPECT_EQ(rig.image->sprite.image, rig.normal.image);
  Vector3 start = rig.position();

  rig.tw.TouchBegan({100, 200});
  rig.tw.Step();
  EXPECT_EQ(rig.hand->handState, HVHandController::HandState::Pressed);
  EXPECT_EQ(rig.image->sprite.image, rig.pressed.image);
  EXPECT_FALSE(Equal(rig.position(), start));  // held: follows

  rig.tw.TouchEnded({100, 200});
  rig.tw.Step();
  EXPECT_EQ(rig.hand->handState, HVHandController::HandState::Normal);
  EXPECT_EQ(rig.image->sprite.image, rig.normal.image);
  // Read after the release frame, so only later movement would fail the check. The hand has had
  // too few frames to reach the pointer, so unwanted following would still show.
  Vector3 released = rig.position();
  rig.tw.Step(10);
  EXPECT_TRUE(Equal(rig.position(), released));  // not held, not following the hover
}

}  // namespace
