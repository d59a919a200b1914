/*
 * Drives the widgets as a player would: touches are fed into the test world, steps let the UI
 * react, and the tests read back values, listener calls, tints and overlay batches. Buttons,
 * toggles and sliders are checked for both input and value changes made by code, a filled image by
 * the area of its triangles, and a particle burst by its live count. The last test watches that
 * the drawn batches follow each edit from one frame to the next. Positions are pixels on a 1080 x
 * 1920 screen, whose centre is (540, 960).
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/platform/WidgetLocator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIParticleBurst.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Adds half the absolute cross product of two edges per triangle, so winding does not matter. For
// (0,0), (4,0), (0,2) that is |4 * 2 - 0 * 0| / 2 = 4. Overlapping triangles count twice, so a
// mesh that covers a spot twice shows up as too large. An empty list gives 0.
float Area(const std::vector<UiVertex>& tris) {
  float a = 0;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vector2 p = tris[i].position, q = tris[i + 1].position, r = tris[i + 2].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

// Members are built in declaration order, and the canvas is made inside tw, so tw has to stay
// first.
struct UiFixture : ::testing::Test {
  test::TestWorld tw;
  Canvas* canvas = ui::CreateCanvas(tw.world(), "Canvas");
  // Shares its name with the ui namespace. Calls such as ui::CreateImage still work in the tests,
  // because a lookup before :: ignores functions.
  UiSystem& ui() { return tw->System<UiSystem>(); }
  // Press and release land in separate frames, as the UI handles input once per step.
  void Tap(Vector2 at) {
    tw.TouchBegan(at);
    tw.Step();
    tw.TouchEnded(at);
    tw.Step();
  }
};

TEST_F(UiFixture, RadialFillClampsAndCoversItsShareClockwiseFromTheTop) {
  Image* img = ui::CreateImage(tw.world(), "Gauge", &canvas->transform(), {200, 100}, Color::White());
  img->type = Image::Type::Filled;
  struct {
    float set, expect;
  } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {0.6f, 0.6f}, {1, 1}, {1.7f, 1}};
  for (auto c : cases) {
    img->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(img->fillAmount(), c.expect) << c.set;
  }
  // Builds the mesh directly at scale 1, without running a frame, so the vertices are in the
  // image's local units.
  auto fill = [&](float amount) {
    img->SetFillAmount(amount);
    std::vector<UiVertex> tris;
    std::shared_ptr<const OverlayImage> image;
    img->Populate(UiDrawContext{ui(), 1, img->rectTransform()->rect()}, tris, image);
    return tris;
  };
  EXPECT_TRUE(fill(0).empty());
  EXPECT_NEAR(Area(fill(1)), 200 * 100, 1e-2f);
  EXPECT_NEAR(Area(fill(0.5f)), 200 * 100 * 0.5f, 1e-2f);
  // A quarter turn from the top, clockwise, is the top-right quadrant.
  auto quarter = fill(0.25f);
  EXPECT_NEAR(Area(quarter), 200 * 100 * 0.25f, 1e-2f);
  // The rectangle is centred on the origin, so the top-right quadrant is where x and y are both at
  // least 0. The area check alone would also accept a wrong quadrant.
  for (const UiVertex& v : quarter) {
    EXPECT_GE(v.position.x, -1e-3f);
    EXPECT_GE(v.position.y, -1e-3f);
  }
}

TEST_F(UiFixture, ButtonClicksOnlyWhenPressedAndReleasedOverItWhileEnabled) {
  Button* b = ui::CreateButton(tw.world(), "Play", &canvas->transform(), "Play", {300, 120}, Color::Hex(0x3478F6));
  int clicks = 0;
  b->onClick.Add([&] { ++clicks; });
  // The button is 120 high and reaches from y = 900 to 1020, well clear of 1300.
  const Vector2 centre{540, 960}, outside{540, 1300};

  Tap(centre);
  EXPECT_EQ(clicks, 1);

  // Held: pressed look; sliding off drops it; releasing outside is no click.
  Graphic* look = b->GetComponent<Graphic>();
  tw.TouchBegan(centre);
  tw.Step();
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(look->tint(), b->pressedColor);
  tw.TouchMoved(outside);
  tw.Step();
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(look->tint(), b->normalColor);
  tw.TouchEnded(outside);
  tw.Step();
  // Still 1 from the first tap: the release happened off the button.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, DisabledButtonIgnoresClickAndLooksDimmed) {
  struct Case {
    const char* name;
    void (*disable)(Button&);
  } cases[] = {
      {"not interactable", [](Button& b) { b.interactable = false; }},
      {"component disabled", [](Button& b) { b.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    Button* b = ui::CreateButton(tw.world(), "Throw", &canvas->transform(), "Throw", {300, 120}, Color::White());
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    c.disable(*b);
    Tap({540, 960});
    EXPECT_EQ(clicks, 0) << c.name;
    EXPECT_EQ(b->GetComponent<Graphic>()->tint(), b->disabledColor) << c.name;
    // The disabled button still covers what lies under it.
    EXPECT_EQ(ui().RaycastTopmost({540, 960}), b->GetComponent<Graphic>()) << c.name;
    // Both cases use the same spot, so the first button has to be gone before the second is
    // tapped.
    tw->Destroy(&b->gameObject());
    tw.Step();
  }
}

TEST_F(UiFixture, ToggleListenersReceiveTheNewValue) {
  Toggle* t = ui::CreateToggle(tw.world(), "Invert", &canvas->transform(), "Invert controls", {400, 80});
  std::vector<bool> seen;
  t->onValueChanged.Add([&](bool on) { seen.push_back(on); });
  Vector2 box = t->targetGraphic->rectTransform()->screenCenter();
  Tap(box);
  Tap(box);
  // The toggle starts off, so two taps report true and then false.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  t->SetIsOn(false);  // unchanged: silent
  t->SetIsOnWithoutNotify(true);
  // Neither call reached the listener: the first changed nothing, the second changes the value
  // silently. The check mark must follow all the same.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(t->graphic->gameObject().activeSelf());  // the check mark follows the value
  t->SetIsOn(false);
  EXPECT_EQ(seen.back(), false);
  EXPECT_FALSE(t->graphic->gameObject().activeSelf());
}

TEST_F(UiFixture, WidgetLocatorFindsNamedActiveButtonCentreAndScriptedTapClicksIt) {
  Button* b = ui::CreateButton(tw.world(), "PlayButton", &canvas->transform(), "Play", {300, 120}, Color::White());
  b->GetComponent<RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
  b->GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});
  int clicks = 0;
  b->onClick.Add([&] { ++clicks; });
  tw.Step();
  auto* locator = tw->GetService<WidgetLocator>();
  // The UI system itself is registered as the locator, so platform code can find widgets without
  // knowing the UI classes.
  ASSERT_EQ(locator, &ui());
  auto at = locator->ScreenCenterOf("PlayButton");
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(at->x, 540, 1e-3f);
  // Anchored to the middle of the bottom edge, so (0, 200) becomes (540, 200) on screen.
  EXPECT_NEAR(at->y, 200, 1e-3f);
  Tap(*at);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(locator->ScreenCenterOf("NoSuchButton").has_value());
  b->gameObject().SetActive(false);
  EXPECT_FALSE(locator->ScreenCenterOf("PlayButton").has_value());
}

TEST(UiSystemService, ClearedWhenTheWorldGoesAway) {
  // Held by pointer so that the test can destroy the world at a chosen moment.
  auto tw = std::make_unique<test::TestWorld>();
  ui::CreateCanvas(tw->world(), "Canvas");
  EXPECT_NE(tw->world().GetService<WidgetLocator>(), nullptr);
  tw.reset();  // must not touch a dead service slot (checked by the sanitizers)
}

TEST_F(UiFixture, SliderClampsDrivesItsFillAndFollowsADrag) {
  Slider* s = ui::CreateSlider(tw.world(), "Health", &canvas->transform(), {600, 40}, Color::Red(), Color::Black(), true);
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });
  struct {
    float set, expect;
  } cases[] = {{0.3f, 0.3f}, {-2, 0}, {5, 1}};
  for (auto c : cases) {
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expect);
    // The fill is sized by moving its right anchor to the value, which makes it follow the bar's
    // width without further layout code.
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax().x, c.expect);
  }
  // Listeners get the clamped values, not the -2 and 5 that were passed in.
  EXPECT_EQ(seen, (std::vector<float>{0.3f, 0, 1}));
  // The bar spans x 240..840 on screen: press at a quarter, drag to three quarters.
  tw.TouchBegan({390, 960});
  tw.Step();
  EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
  tw.TouchMoved({690, 960});
  tw.Step();
  EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
  tw.TouchEnded({690, 960});
  tw.Step();
  Rect fill = s->fillRect->rect();
  // 0.75 of the 600 wide bar is 450.
  EXPECT_NEAR(fill.width, 450, 1e-3f);
}

TEST_F(UiFixture, ParticleBurstReportsSystemsAndDiesOnTheGameClock) {
  auto* go = ui::CreateObject(tw.world(), "Burst", &canvas->transform());
  auto* burst = go->AddComponent<UIParticleBurst>();
  burst->systems.resize(2);
  burst->systems[0].count = 10;
  burst->systems[1].count = 5;
  burst->systems[1].lifetime = 2;
  EXPECT_EQ(burst->particleSystemCount(), 2);
  burst->Play();
  // Play emits at once: 10 + 5 particles before any step has run.
  EXPECT_EQ(burst->aliveParticles(), 15u);
  tw.RunFor(1.0f);  // the short-lived system is gone
  EXPECT_EQ(burst->aliveParticles(), 5u);
  EXPECT_FALSE(ui().overlay().batches().empty());
  tw.RunFor(1.1f);
  // 2.1 s have passed in total, more than the 2 s lifetime of the second system.
  EXPECT_FALSE(burst->isPlaying());
}

}  // namespace

// Meshes and the node list are kept between frames: every change a game makes between two
// frames shows in the next one, and nothing stale stays.
TEST_F(UiFixture, TheOverlayFollowsEveryChangeBetweenFramesAndNothingElse) {
  Image* back = ui::CreateImage(tw.world(), "Back", &canvas->transform(), {200, 100}, Color::Red());
  Image* front = ui::CreateImage(tw.world(), "Front", &canvas->transform(), {100, 100}, Color::Blue());
  Text* label = ui::CreateText(tw.world(), "Label", &canvas->transform(), "Hi", 40, Color::White());
  // Runs one frame and sums up its batches. Red and white start with 1, blue and green with 0,
  // which tells the images apart.
  auto drawn = [&] {
    tw.Step();
    std::vector<std::pair<size_t, float>> out;  // vertices and first red of each batch
    for (const OverlayBatch& b : ui().overlay().batches()) out.emplace_back(b.vertices.size(), b.vertices[0].r);
    return out;
  };
  using Batches = std::vector<std::pair<size_t, float>>;
  EXPECT_EQ(drawn(), (Batches{{12, 1}, {12, 1}}));  // the two images batch together, then the glyphs
  EXPECT_EQ(drawn(), (Batches{{12, 1}, {12, 1}}));  // a steady frame draws the same
  label->text = "Hi!";
  // Three glyphs at six vertices each: the changed text must not reuse the old mesh.
  EXPECT_EQ(drawn(), (Batches{{12, 1}, {18, 1}}));
  back->transform().SetAsLastSibling();  // back now draws after the label
  // The label now lies between the two images, so they can no longer share a batch without
  // breaking the draw order.
  EXPECT_EQ(drawn(), (Batches{{6, 0}, {18, 1}, {6, 1}}));
  front->color = Color::Green();
  front->gameObject().SetActive(false);
  // Back and the label remain; the inactive image must leave no quad behind.
  EXPECT_EQ(drawn(), (Batches{{18, 1}, {6, 1}}));
  front->gameObject().SetActive(true);
  EXPECT_EQ(drawn(), (Batches{{6, 0}, {18, 1}, {6, 1}}));
  back->rectTransform()->SetSizeDelta({10, 10});
  tw.Step();
  const OverlayBatch& last = ui().overlay().batches().back();
  // Vertices 0 and 2 are opposite corners of the quad, so their x distance is its width. The
  // screen has the reference size, so 10 units are 10 pixels.
  EXPECT_FLOAT_EQ(last.vertices[2].x - last.vertices[0].x, 10);  // the quad shrank with its rectangle
}
