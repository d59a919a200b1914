/*
 * Checks where UI rectangles end up on the screen and which of them a touch hits. A table of cases
 * sets anchors, pivot, position and size on a widget, steps the world and compares the screen
 * corners with pixel values worked out by hand. Further tests go the other way, from a written
 * world position back to the anchored position, and through a resize. The last one stacks
 * overlapping images on three canvases and probes points. Lengths are in units of a 1080 x 1920
 * reference, which smaller or larger screens scale.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Anchors and pivot are fractions, of the parent and of the widget itself; anchoredPosition and
// sizeDelta are in reference units. The expected corners are screen pixels with the origin at the
// bottom left and y pointing up.
struct LayoutCase {
  const char* name;
  int screenW, screenH;
  bool underPanel;  // inside a 400 x 200 panel centred at (+100, +50) from the screen centre
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector2 expectMin, expectMax;  // screen pixels
};

// In the top-right case the anchor (1080, 1920) plus (-10, -20) puts the pivot at (1070, 1900);
// the pivot is the upper right corner, so subtracting 100 x 50 gives (970, 1850). When the anchors
// are apart, sizeDelta is added to their span: 1080 - 20 = 1060 wide for the stretched case. Under
// the panel, which covers (440, 910) to (840, 1110), the last case starts from its corner (840,
// 910), and the half-size screen then halves the result to (420, 455).
const LayoutCase kLayoutCases[] = {
    {"bottom-left corner", 1080, 1920, false, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
    {"top-right corner", 1080, 1920, false, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850}, {1070, 1900}},
    {"top-left, pivot top-left", 1080, 1920, false, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}, {0, 1820}, {100, 1920}},
    {"bottom-right, centred pivot", 1080, 1920, false, {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {1030, -50}, {1130, 50}},
    {"centre", 1080, 1920, false, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910}, {640, 1010}},
    {"centre, pivot right", 1080, 1920, false, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {200, 100}, {340, 910}, {540, 1010}},
    {"stretched with insets", 1080, 1920, false, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {1070, 1900}},
    {"half-size screen scales", 540, 960, false, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {5, 10}, {55, 35}},
    {"under a panel, its bottom-left", 1080, 1920, true, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50}, {445, 915}, {495, 965}},
    {"under a panel, top strip", 1080, 1920, true, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}, {440, 1070}, {840, 1110}},
    {"under a panel, scaled screen", 540, 960, true, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {40, 20}, {400, 455}, {420, 465}},
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesRectangleOnScreen) {
  const LayoutCase& c = GetParam();
  test::TestWorld tw;
  tw->SetScreenSize(c.screenW, c.screenH);
  Canvas* canvas = ui::CreateCanvas(tw.world(), "Canvas");
  Transform* parent = &canvas->transform();
  if (c.underPanel) parent = &ui::CreateObject(tw.world(), "Panel", parent, {400, 200}, {100, 50})->transform();
  GameObject* go = ui::CreateObject(tw.world(), "Widget", parent);
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetAnchors(c.anchorMin, c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->SetSizeDelta(c.sizeDelta);
  rt->SetAnchoredPosition(c.anchoredPosition);
  tw.Step();

  // Corner 0 is the bottom left and corner 2, diagonally opposite, the top right; these two fix
  // the whole rectangle.
  auto corners = rt->GetScreenCorners();
  EXPECT_NEAR(corners[0].x, c.expectMin.x, 1e-3f);
  EXPECT_NEAR(corners[0].y, c.expectMin.y, 1e-3f);
  EXPECT_NEAR(corners[2].x, c.expectMax.x, 1e-3f);
  EXPECT_NEAR(corners[2].y, c.expectMax.y, 1e-3f);
  // The object's world position is its pivot on the screen.
  Vector2 pivotOnScreen = c.expectMin + (c.expectMax - c.expectMin) * c.pivot;
  EXPECT_NEAR(go->transform().position().x, pivotOnScreen.x, 1e-3f);
  EXPECT_NEAR(go->transform().position().y, pivotOnScreen.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, Layout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name and requires the names to be unique. Two cases that
                           // differ in punctuation alone would collide after this replacement.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(Layout, MovingTheTransformMovesTheAnchoredPositionAndSurvivesResize) {
  test::TestWorld tw;
  Canvas* canvas = ui::CreateCanvas(tw.world(), "Canvas");
  GameObject* go = ui::CreateObject(tw.world(), "Hand", &canvas->transform(), {100, 100});
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetAnchors({1, 0}, {1, 0});
  go->transform().SetPosition({1000, 300, 0});  // a follower writing world (screen) position
  tw.Step();
  // The anchor is the bottom right corner at x = 1080, and 1000 - 1080 = -80. Writing the
  // transform has to update the anchored position, or the next layout would pull the object back.
  EXPECT_NEAR(rt->anchoredPosition().x, -80, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition().y, 300, 1e-3f);
  // A wider screen keeps the anchored position, so the widget stays by its corner.
  tw->SetScreenSize(2160, 3840);
  tw.Step();
  // Twice the reference size doubles the offset: 2160 - 160 = 2000.
  EXPECT_NEAR(go->transform().position().x, 2160 - 80 * 2, 1e-2f);
  EXPECT_NEAR(rt->anchoredPosition().x, -80, 1e-3f);
}

TEST(Layout, SizeWithCurrentAnchorsIgnoresTheAnchorSpan) {
  test::TestWorld tw;
  Canvas* canvas = ui::CreateCanvas(tw.world(), "Canvas");
  auto* rt = ui::CreateObject(tw.world(), "Bar", &canvas->transform())->GetComponent<RectTransform>();
  rt->SetAnchors({0.25f, 0}, {0.75f, 0});  // spans 540 of the 1080 wide canvas
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
  EXPECT_FLOAT_EQ(rt->rect().width, 300);
  EXPECT_FLOAT_EQ(rt->rect().height, 40);
  // sizeDelta is what remains after the anchor span: 300 - 540 = -240. Vertically the anchors
  // coincide, so there the delta is the height itself.
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, -240);
}

// Hit-testing: canvases by sorting order, then hierarchy order; raycast flag and activity.
TEST(HitTest, TopmostTargetRespectsCanvasOrderRaycastFlagAndActivity) {
  test::TestWorld tw;
  World& w = tw.world();
  Canvas* top = ui::CreateCanvas(w, "TopCanvas", 5);  // made first, sorted above
  Canvas* main = ui::CreateCanvas(w, "Main", 0);
  Canvas* under = ui::CreateCanvas(w, "UnderCanvas", -1);
  // Stretched over the whole screen, so it answers wherever nothing above it catches the point.
  ui::CreateImage(w, "Under", &under->transform(), {0, 0}, Color::White())->rectTransform()->Stretch();
  ui::CreateImage(w, "Back", &main->transform(), {400, 400}, Color::White());
  ui::CreateImage(w, "Front", &main->transform(), {200, 200}, Color::White());
  Image* ghost = ui::CreateImage(w, "Ghost", &main->transform(), {0, 0}, Color::White());
  ghost->rectTransform()->Stretch();
  // Covers the screen and comes after Back and Front, so it would take the Front, Back and Under
  // probes if the flag were ignored.
  ghost->raycastTarget = false;
  Image* hidden = ui::CreateImage(w, "Hidden", &main->transform(), {200, 200}, Color::White());
  hidden->rectTransform()->SetAnchoredPosition({-440, -860});  // around (100, 100)
  hidden->gameObject().SetActive(false);
  ui::CreateImage(w, "Top", &top->transform(), {100, 100}, Color::White())->rectTransform()->SetAnchoredPosition({360, 740});
  ui::CreateImage(w, "UnderTop", &main->transform(), {300, 300}, Color::White())->rectTransform()->SetAnchoredPosition({360, 740});
  tw.Step();

  // On screen Front covers (440, 860) to (640, 1060) and Back (340, 760) to (740, 1160). Top
  // covers (850, 1650) to (950, 1750), inside UnderTop, which reaches from (750, 1550) to (1050,
  // 1850).
  struct Probe {
    Vector2 at;
    const char* expect;
  } probes[] = {
      {{540, 960}, "Front"},      // Front is drawn after Back
      {{690, 960}, "Back"},       // outside Front, inside Back
      {{100, 100}, "Under"},      // the inactive image does not catch it
      {{900, 1700}, "Top"},       // the higher canvas wins although made first
      {{1000, 1800}, "UnderTop"}, // outside Top, inside the wider one below it
      {{10, 1910}, "Under"},      // only the lowest canvas covers the corner
  };
  auto& ui = w.System<UiSystem>();
  for (const Probe& p : probes) {
    Graphic* g = ui.RaycastTopmost(p.at);
    ASSERT_NE(g, nullptr) << p.expect;
    EXPECT_EQ(g->name(), p.expect) << "at " << p.at.x << "," << p.at.y;
  }
  // Leaves just the ghost over that corner, so the result is null. No step runs in between: the
  // raycast has to see the deactivation at once.
  under->gameObject().SetActive(false);
  EXPECT_EQ(ui.RaycastTopmost({10, 1910}), nullptr);
}

}  // namespace
