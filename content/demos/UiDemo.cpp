// Widget gallery: a titled card with a button that counts its clicks, a wrapped label, a
// draggable slider, an animated radial gauge, a toggle, a jointed figure that waves and a
// marker tweened along a track.
#include <cmath>
#include <cstdio>
#include <string>

#include "content/demos/Demos.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Tween.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIParticleBurst.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

namespace content {

namespace {

using namespace engine;

// Colours as 0xRRGGBB for Color::Hex. kCard also paints the gauge's hole, which must match the
// card behind it.
constexpr unsigned kInk = 0x1E2A44, kMuted = 0x6B7894, kAccent = 0x3478F6, kGreen = 0x2BB673, kCard = 0xF7F9FC;

// Drives the gallery: the click counter and the gauge's sweep.
class UiGallery : public Component {
 public:
  // Filled in by BuildUiDemo as it makes the widgets. The handlers and Tick test a ref before
  // using it, so a widget that is not there is skipped.
  Ref<Text> clicksLabel, sliderLabel, gaugeLabel, toggleLabel;
  Ref<Image> gauge;
  Ref<UIParticleBurst> burst;
  Ref<Slider> slider;

  // The count lives in clicks_ and the label is rewritten from it, so clicks are counted even with
  // no label.
  void CountClick() {
    ++clicks_;
    if (clicksLabel) clicksLabel->text = "Clicks: " + std::to_string(clicks_);
    if (burst) burst->Play();
  }
  void ShowSlider(float v) {
    // Rounds to the nearest percent: 0.126 shows as 13%, where a plain cast would cut it to 12%.
    if (sliderLabel) sliderLabel->text = "Volume " + std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
  }
  void ShowToggle(bool on) {
    if (toggleLabel) toggleLabel->text = on ? "Inverted controls: on" : "Inverted controls: off";
  }

  // Fill and percentage come straight from the clock, with no state kept. At 1.5 s the gauge is at
  // 0.5; at 3.3 s the division gives 1.1, clamped to 1; at 3.6 s it is back to 0. The full gauge
  // thus holds for 0.6 s.
  void Tick() override {
    float t = static_cast<float>(world().clock().time);
    // The gauge fills over three seconds, holds full for a moment, then starts again.
    float fill = mathf::Clamp01(mathf::Repeat(t, 3.6f) / 3.0f);
    if (gauge) gauge->SetFillAmount(fill);
    if (gaugeLabel) gaugeLabel->text = std::to_string(static_cast<int>(std::lround(fill * 100))) + "%";
  }

 private:
  int clicks_ = 0;
};

// A labelled section title inside the card.
Text* Caption(World& w, Transform* parent, const char* text, float y) {
  Text* t = ui::CreateText(w, std::string("Caption ") + text, parent, text, 30, Color::Hex(kMuted), TextAnchor::MiddleLeft);
  auto* rt = t->rectTransform();
  rt->SetAnchors({0, 1}, {1, 1});
  // With anchors at both sides the width is relative to the parent: 960 - 120 = 840 on the card, a
  // margin of 60 on each side.
  rt->SetSizeDelta({-120, 40});
  // Measured from the card's top edge, so values further down are more negative.
  rt->SetAnchoredPosition({0, y});
  t->bold = true;
  return t;
}

// A limb: a rounded bar pivoting at its top end, so rotating the object swings it.
Transform* Limb(World& w, const char* name, Transform* parent, Vector2 at, float length, float width, Color c) {
  // A corner radius of half the width makes the ends fully round: 15 for a bar 30 wide.
  Image* img = ui::CreatePanel(w, name, parent, {width, length}, c, static_cast<int>(width * 0.5f));
  auto* rt = img->rectTransform();
  // With the pivot at the top end, the position below places that end, the joint, and rotation
  // turns the bar about it.
  rt->SetPivot({0.5f, 1});
  rt->SetAnchoredPosition(at);
  img->raycastTarget = false;
  return &img->transform();
}

}  // namespace

// Builds the gallery from top to bottom on one card. Most widgets are anchored to the card's top
// left corner and positioned by their centre, so sums such as 60 + 180 read as left edge plus half
// the width. Each label is handed to the driver before the event that writes it is first raised.
void BuildUiDemo(World& world) {
  // Lives until the function returns, so the whole gallery is built inside it.
  World::BuildScope scope(world);
  Tweens::Init();
  Canvas* canvas = ui::CreateCanvas(world, "GalleryCanvas");
  Transform* root = &canvas->transform();

  Image* backdrop = ui::CreateImage(world, "Backdrop", root, {0, 0}, Color::Hex(0x1B2340));
  // Fills the canvas, which is why the image is created with no size of its own.
  backdrop->rectTransform()->Stretch();
  backdrop->raycastTarget = false;

  Image* card = ui::CreatePanel(world, "Card", root, {960, 1680}, Color::Hex(kCard), 48);
  card->raycastTarget = false;
  Transform* c = &card->transform();
  // Added before the widgets, because their events and label refs are attached to it as they are
  // made.
  auto* driver = card->gameObject().AddComponent<UiGallery>();

  // Header strip with the title.
  Image* header = ui::CreatePanel(world, "Header", c, {0, 180}, Color::Hex(kAccent), 48);
  header->rectTransform()->SetAnchors({0, 1}, {1, 1});
  header->rectTransform()->SetPivot({0.5f, 1});
  // Here the 0 means the full width of the card, since the anchors span it; only the height is a
  // real size.
  header->rectTransform()->SetSizeDelta({0, 180});
  header->rectTransform()->SetAnchoredPosition({0, 0});
  Text* title = ui::CreateText(world, "Title", &header->transform(), "Interface gallery", 64, Color::White());
  title->bold = true;
  title->shadow = true;
  title->rectTransform()->Stretch(0, 10, 0, 0);

  // Button and its click counter.
  Caption(world, c, "BUTTON", -240);
  Button* button = ui::CreateButton(world, "TapButton", c, "Tap me", {360, 120}, Color::Hex(kAccent));
  button->rectTransform()->SetAnchors({0, 1}, {0, 1});
  // The button is 360 wide, so its left edge is at 60, in line with the captions.
  button->rectTransform()->SetAnchoredPosition({60 + 180, -340});
  button->onClick.Add(driver, &UiGallery::CountClick);
  Text* clicks = ui::CreateText(world, "ClicksLabel", c, "Clicks: 0", 44, Color::Hex(kInk), TextAnchor::MiddleLeft);
  clicks->rectTransform()->SetAnchors({0, 1}, {0, 1});
  clicks->rectTransform()->SetSizeDelta({380, 120});
  // The second column starts at 480; half of the label's 380 brings its centre to 670.
  clicks->rectTransform()->SetAnchoredPosition({480 + 190, -340});
  clicks->bold = true;
  driver->clicksLabel = clicks;
  // A child of the button, so the burst stays with it if the button is moved.
  auto* burstGo = ui::CreateObject(world, "ClickBurst", &button->transform(), {10, 10});
  auto* burst = burstGo->AddComponent<UIParticleBurst>();
  burst->systems[0].count = 28;
  driver->burst = burst;

  // A wrapped label.
  Caption(world, c, "LABEL", -450);
  Text* body = ui::CreateText(world, "BodyLabel", c,
                              "Deflect bullets back at the shooters, fill the force gauge and throw your saber. "
                              "Labels wrap inside their rectangle.",
                              36, Color::Hex(kInk), TextAnchor::UpperLeft);
  body->rectTransform()->SetAnchors({0, 1}, {1, 1});
  // The width of 840 is what the text wraps to. The height of 140 centred on -560 covers -490 to
  // -630, between the captions at -450 and -680.
  body->rectTransform()->SetSizeDelta({-120, 140});
  body->rectTransform()->SetAnchoredPosition({0, -560});
  body->lineSpacing = 1.1f;

  // Slider.
  Caption(world, c, "SLIDER", -680);
  Slider* slider = ui::CreateSlider(world, "VolumeSlider", c, {560, 36}, Color::Hex(kAccent), Color::Hex(0xDCE3EE), true);
  slider->rectTransform()->SetAnchors({0, 1}, {0, 1});
  slider->rectTransform()->SetAnchoredPosition({60 + 280, -760});
  // The handle spans the bar's height plus this much, so it stands out as a round knob.
  Image* knob = ui::CreateImage(world, "Handle", &slider->transform(), {64, 28}, Color::White());
  knob->sprite = world.System<UiSystem>().CircleSprite();
  knob->raycastTarget = false;
  Image* knobDot = ui::CreateImage(world, "HandleDot", &knob->transform(), {30, 30}, Color::Hex(kAccent));
  knobDot->sprite = knob->sprite;
  knobDot->raycastTarget = false;
  // Hands the knob to the slider as its handle; the dot is the knob's child and moves along with
  // it.
  slider->handleRect = knob->rectTransform();
  slider->targetGraphic = nullptr;
  Text* sliderLabel = ui::CreateText(world, "SliderLabel", c, "", 36, Color::Hex(kInk), TextAnchor::MiddleRight);
  sliderLabel->rectTransform()->SetAnchors({1, 1}, {1, 1});
  sliderLabel->rectTransform()->SetSizeDelta({260, 60});
  // Measured from the card's right edge: the label is 260 wide, so it ends 60 short of that edge.
  sliderLabel->rectTransform()->SetAnchoredPosition({-60 - 130, -760});
  driver->sliderLabel = sliderLabel;
  slider->onValueChanged.Add(driver, &UiGallery::ShowSlider);
  // Comes after the label is handed over and the handler added, so that this first change fills
  // the empty label with "Volume 60%".
  slider->SetValue(0.6f);

  // Radial gauge, and the toggle beside it.
  Caption(world, c, "RADIAL FILL", -880);
  // The gauge is three stacked discs: a grey one, the green one that fills, and a smaller one in
  // the card's colour. What shows of the green is a ring (240 - 170) / 2 = 35 thick.
  Image* ring = ui::CreateImage(world, "GaugeBack", c, {240, 240}, Color::Hex(0xDCE3EE));
  ring->sprite = world.System<UiSystem>().CircleSprite();
  ring->rectTransform()->SetAnchors({0, 1}, {0, 1});
  ring->rectTransform()->SetAnchoredPosition({60 + 120, -1040});
  Image* gauge = ui::CreateImage(world, "Gauge", &ring->transform(), {240, 240}, Color::Hex(kGreen));
  gauge->sprite = ring->sprite;
  // The fill amount set by the driver in each Tick needs this type to show as a part of the disc.
  gauge->type = Image::Type::Filled;
  Image* hole = ui::CreateImage(world, "GaugeHole", &ring->transform(), {170, 170}, Color::Hex(kCard));
  hole->sprite = ring->sprite;
  // Made after the hole so that the number is drawn on top of it.
  Text* gaugeLabel = ui::CreateText(world, "GaugeLabel", &ring->transform(), "0%", 44, Color::Hex(kInk));
  gaugeLabel->bold = true;
  gaugeLabel->rectTransform()->Stretch();
  driver->gauge = gauge;
  driver->gaugeLabel = gaugeLabel;

  Text* toggleCaption = Caption(world, c, "TOGGLE", -880);
  // Caption starts its text at the left margin of 60; moving it by 420 brings it to 480, the
  // second column.
  toggleCaption->rectTransform()->SetAnchoredPosition({420, -880});
  Toggle* toggle = ui::CreateToggle(world, "InvertToggle", c, "Invert", {320, 80});
  toggle->rectTransform()->SetAnchors({0, 1}, {0, 1});
  toggle->rectTransform()->SetAnchoredPosition({480 + 160, -990});
  Text* toggleLabel = ui::CreateText(world, "ToggleLabel", c, "", 30, Color::Hex(kMuted), TextAnchor::MiddleLeft);
  toggleLabel->rectTransform()->SetAnchors({0, 1}, {0, 1});
  toggleLabel->rectTransform()->SetSizeDelta({420, 50});
  toggleLabel->rectTransform()->SetAnchoredPosition({480 + 210, -1080});
  driver->toggleLabel = toggleLabel;
  toggle->onValueChanged.Add(driver, &UiGallery::ShowToggle);
  // As with the slider, set last so that the handler writes the label's first text.
  toggle->SetIsOn(true);

  // Animated figure and tweened marker.
  Caption(world, c, "ANIMATED FIGURE AND TWEENED MARKER", -1190);
  Image* stage = ui::CreatePanel(world, "Stage", c, {0, 340}, Color::Hex(0xE6ECF5), 32);
  stage->raycastTarget = false;
  stage->rectTransform()->SetAnchors({0, 0}, {1, 0});
  stage->rectTransform()->SetSizeDelta({-120, 400});
  // Anchored to the card's bottom edge; half the height of 400 plus 60 leaves a gap of 60 below
  // the stage.
  stage->rectTransform()->SetAnchoredPosition({0, 60 + 200});
  Transform* s = &stage->transform();
  const Color body1 = Color::Hex(0xF28C28), body2 = Color::Hex(0xD9731A);
  // The parts hang on this small object, so moving it moves the whole figure. Their positions are
  // measured from its centre, and later parts are drawn over earlier ones.
  GameObject* figure = ui::CreateObject(world, "Figure", s, {10, 10}, {-240, -50});
  Transform* hips = &figure->transform();
  Limb(world, "LegL", hips, {-16, 0}, 110, 30, body2)->SetLocalRotation(Euler(0, 0, -8));
  Limb(world, "LegR", hips, {16, 0}, 110, 30, body2)->SetLocalRotation(Euler(0, 0, 8));
  Image* torso = ui::CreatePanel(world, "Torso", hips, {70, 130}, body1, 30);
  torso->rectTransform()->SetPivot({0.5f, 0});
  // The pivot is at the bottom, so the torso runs from -10 to 120 and covers the tops of the legs.
  torso->rectTransform()->SetAnchoredPosition({0, -10});
  torso->raycastTarget = false;
  Image* head = ui::CreateImage(world, "Head", hips, {76, 76}, body1);
  head->sprite = world.System<UiSystem>().CircleSprite();
  head->rectTransform()->SetAnchoredPosition({0, 168});
  head->raycastTarget = false;
  Limb(world, "ArmL", hips, {-30, 110}, 90, 26, body2)->SetLocalRotation(Euler(0, 0, -20));
  // Kept because the forearm hangs on it. No rotation is set, as the wave clip supplies it.
  Transform* upper = Limb(world, "ArmR", hips, {30, 110}, 70, 26, body2);
  Limb(world, "ForearmR", upper, {0, -25}, 64, 24, body2);  // from the rect centre: near the elbow
  // The wave is a looping clip on the legacy player: the raised arm swings, the forearm
  // follows a beat later and the figure bobs.
  auto wave = std::make_shared<AnimationClip>("Wave", 1.2f, true);
  // Position keys hold whole local positions, not offsets, so the bob has to be added to where the
  // figure stands.
  const Vector3 home = figure->transform().localPosition();
  // Thirteen keys, one every 0.1 s. The last has the same pose as the first, a full turn of the
  // sine later, so the loop closes without a jump.
  for (int i = 0; i <= 12; ++i) {
    float t = 1.2f * static_cast<float>(i) / 12.0f, phase = 6.2831853f * static_cast<float>(i) / 12.0f;
    // Swings between 125 and 175 degrees: at i = 3 the sine is 1, which gives 175. Key paths start
    // at the figure and must match the object names.
    wave->EulerKey("ArmR", t, {0, 0, 150 + 25 * std::sin(phase)});
    // Stays between 0 and 60 degrees, so the elbow never bends backwards. The 0.8 radians set it
    // about 0.15 s apart from the upper arm.
    wave->EulerKey("ArmR/ForearmR", t, {0, 0, 30 + 30 * std::sin(phase + 0.8f)});
    // The absolute value gives two bobs of 8 units in each wave, and never takes the figure below
    // its resting place.
    wave->PositionKey("", t, home + Vector3(0, 8 * std::abs(std::sin(phase)), 0));
  }
  // Must sit on the figure itself, as the empty path in the clip means this object.
  figure->AddComponent<Animation>()->clip = wave;

  Image* track = ui::CreatePanel(world, "Track", s, {460, 14}, Color::Hex(0xC5CFDD), 7);
  track->rectTransform()->SetAnchoredPosition({130, -60});
  track->raycastTarget = false;
  Image* marker = ui::CreateImage(world, "Marker", &track->transform(), {56, 56}, Color::Hex(0xE5484D));
  marker->sprite = world.System<UiSystem>().CircleSprite();
  marker->raycastTarget = false;
  auto* mrt = marker->rectTransform();
  // The starting end of the run, set before the tween is made. At 200 either way the marker, 56
  // wide, reaches 228, just inside the track's half width of 230.
  mrt->SetAnchoredPosition({-200, 0});
  // Each pass takes 1.2 s and the way back as long, without end. Both functions hold a plain
  // pointer to the marker's rect, so the marker must live as long as the tween runs.
  Tweens::To([mrt] { return mrt->anchoredPosition(); }, [mrt](const Vector2& p) { mrt->SetAnchoredPosition(p); },
             Vector2(200, 0), 1.2f)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetTarget(marker);
  Text* markerLabel = ui::CreateText(world, "MarkerLabel", s, "tweened, yoyo loop", 28, Color::Hex(kMuted));
  markerLabel->rectTransform()->SetAnchoredPosition({130, 20});
}

}  // namespace content
