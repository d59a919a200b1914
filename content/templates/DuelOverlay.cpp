#include "content/templates/DuelOverlay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "content/templates/Tuning.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/enemies/QuicktimeUI.h"
#include "src/presentation/SlowMotionVignette.h"

using namespace engine;

namespace content {

namespace {

// --- sprites, drawn once per process from distance functions (negative inside) ---
// Each is the same image in every scene and nothing writes to it once drawn, so a level built
// after the first shares it instead of drawing it again (the hand and the arrows cost a scene
// build more than a millisecond).

// Rough lengths (a plain square root, not hypot's careful one) serve only the test for clear
// pixels, which has a pixel of margin; the shading uses the exact ones.
float Length(float x, float y, bool rough) { return rough ? std::sqrt(x * x + y * y) : std::hypot(x, y); }

float Capsule(float x, float y, float ax, float ay, float bx, float by, float r, bool rough = false) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return Length(px - dx * h, py - dy * h, rough) - r;
}

float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r, bool rough = false) {
  const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  return Length(std::max(qx, 0.0f), std::max(qy, 0.0f), rough) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A width × height image of the colour `shade` gives each point, 3 × 3 samples a pixel. With
// `outside`, the shape's distance function, a pixel whose centre lies more than a pixel outside
// the shape is left clear unsampled: all its samples are outside, where the shade is clear.
std::shared_ptr<OverlayImage> Raster(int width, int height, const std::function<Color(float, float)>& shade,
                                     const std::function<float(float, float)>& outside = {}) {
  auto image = std::make_shared<OverlayImage>();
  image->width = width;
  image->height = height;
  image->rgba.resize(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (outside && outside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) > 1) continue;
      Color sum(0, 0, 0, 0);
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          const Color c = shade(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / 3.0f,
                                static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / 3.0f);
          // Colours blend by their coverage, so an edge never darkens toward black.
          sum.r += c.r * c.a;
          sum.g += c.g * c.a;
          sum.b += c.b * c.a;
          sum.a += c.a;
        }
      uint8_t* p = &image->rgba[static_cast<size_t>((y * width + x) * 4)];
      const float a = sum.a / 9.0f;
      const float k = sum.a > 0 ? 1.0f / sum.a : 0.0f;
      p[0] = static_cast<uint8_t>(std::lround(std::clamp(sum.r * k, 0.0f, 1.0f) * 255));
      p[1] = static_cast<uint8_t>(std::lround(std::clamp(sum.g * k, 0.0f, 1.0f) * 255));
      p[2] = static_cast<uint8_t>(std::lround(std::clamp(sum.b * k, 0.0f, 1.0f) * 255));
      p[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
  return image;
}

// Fill inside d < 0, an outline of `outline` pixels round it.
Color Outlined(float d, float outline, const Color& fill, const Color& ink) {
  if (d < -outline) return fill;
  if (d < 0) return ink;
  return Color(ink.r, ink.g, ink.b, 0);
}

// A pointing hand, index finger up, thumb out to the left: white with a dark outline.
Sprite HandSprite() {
  const int n = 160;
  const Color skin = Color::White(), ink = Color::Hex(0x141a33);
  Sprite s;
  const auto hand = [](float x, float y, bool rough) {
    float d = RoundBox(x, y, 88, 52, 40, 38, 18, rough);                  // palm and curled fingers
    d = std::min(d, Capsule(x, y, 70, 70, 70, 142, 15, rough));            // index finger
    d = std::min(d, Capsule(x, y, 52, 54, 28, 86, 12, rough));             // thumb
    for (float k : {0.0f, 1.0f, 2.0f})                                      // knuckles of the curled fingers
      d = std::min(d, Capsule(x, y, 94 + 14 * k, 82, 94 + 14 * k, 92 - 4 * k, 11, rough));
    return d;
  };
  static const std::shared_ptr<const OverlayImage> image = Raster(
      n, n, [&](float x, float y) { return Outlined(hand(x, y, false), 6, skin, ink); },
      [&](float x, float y) { return hand(x, y, true); });
  s.image = image;
  return s;
}

// Three chevrons pointing left, brightest at the tip: the arrows of the left marker. The right
// marker's point the other way.
std::shared_ptr<const OverlayImage> DrawChevrons(bool right) {
  const int w = 300, h = 160;
  const Color fill = Color::Hex(0xffd23f), ink = Color::Hex(0x3a1c00);
  const auto chevron = [&](float x, float y, int k, bool rough = false) {
    if (right) x = static_cast<float>(w) - x;
    const float x0 = 30 + 85 * static_cast<float>(k);
    return std::min(Capsule(x, y, x0, 80, x0 + 60, 140, 16, rough), Capsule(x, y, x0, 80, x0 + 60, 20, 16, rough));
  };
  return Raster(
      w, h,
      [&](float x, float y) {
        Color out(ink.r, ink.g, ink.b, 0);
        for (int k = 2; k >= 0; --k) {
          const float d = chevron(x, y, k);
          Color c = Outlined(d, 6, fill, ink);
          c.a *= 1.0f - 0.28f * static_cast<float>(k);
          if (c.a > 0 && d < 0) out = c;
        }
        return out;
      },
      [&](float x, float y) {
        return std::min({chevron(x, y, 0, true), chevron(x, y, 1, true), chevron(x, y, 2, true)});
      });
}

Sprite ChevronSprite(bool right) {
  static const std::shared_ptr<const OverlayImage> left = DrawChevrons(false), rightward = DrawChevrons(true);
  Sprite s;
  s.image = right ? rightward : left;
  return s;
}

// Clear in the middle, a cold violet towards the edges, with a faint blue wash over all.
Sprite VignetteSprite() {
  const int n = 96;
  Sprite s;
  static const std::shared_ptr<const OverlayImage> image = Raster(n, n, [&](float x, float y) {
    const float u = (x / n - 0.5f) * 2, v = (y / n - 0.5f) * 2;
    const float r = std::hypot(u, v * 0.85f);
    const float edge = std::clamp((r - 0.3f) / 0.75f, 0.0f, 1.0f);
    const float a = 0.16f + 0.76f * edge * edge;
    return Lerp(Color(0.4f, 0.5f, 1.0f, a), Color(0.06f, 0.01f, 0.18f, a), edge);
  });
  s.image = image;
  return s;
}

GameObject* Node(World& w, const char* name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = w.CreateObject(name, &parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

Image* AddImage(GameObject& go, Sprite sprite) {
  auto* img = go.AddComponent<Image>();
  img->sprite = std::move(sprite);
  img->raycastTarget = false;  // the duel is played with swipes on the scene, never stopped here
  return img;
}

// One side's marker: the words across the middle, and on that side arrows sliding that way over
// and over.
GameObject* Marker(World& w, Transform& band, const char* name, bool right) {
  const float side = right ? 1.0f : -1.0f;
  GameObject* marker = Node(w, name, band, {0.5f, 0.5f}, {0, 0}, {1080, 420});
  GameObject* arrows = Node(w, "Arrows", marker->transform(), {0.5f, 0.5f}, {side * 300, 110}, {330, 176});
  AddImage(*arrows, ChevronSprite(right));
  auto slide = std::make_shared<AnimationClip>("Slide", 0.6f, true);
  slide->PositionKey("Arrows", 0, {side * 270, 110, 0}).PositionKey("Arrows", 0.6f, {side * 330, 110, 0});
  auto* animation = marker->AddComponent<Animation>();
  animation->clip = slide;
  GameObject* label = Node(w, "Label", marker->transform(), {0.5f, 0.5f}, {0, -10}, {1000, 110});
  auto* text = label->AddComponent<Text>();
  text->text = right ? "SWIPE RIGHT" : "SWIPE LEFT";
  text->fontSize = 96;
  text->bold = true;
  text->color = Color::Hex(0xffd23f);
  text->alignment = TextAnchor::MiddleCenter;
  text->shadow = true;
  text->shadowColor = Color(0.05f, 0.02f, 0.15f, 0.85f);
  text->raycastTarget = false;
  marker->SetActive(false);
  return marker;
}

// The hand's "SwipeLeft" and "SwipeRight" clips, from data (an empty player when missing).
void AddPromptClips(World& w, Animation& animation) {
  constexpr const char* kFile = "animations/QuicktimePrompt.json";
  const Json* file = w.resources().LoadJson(kFile);
  for (const char* name : {"SwipeLeft", "SwipeRight"}) {
    std::string error = "no such clip";
    std::shared_ptr<AnimationClip> clip;
    if (file && file->is_object())
      if (auto it = file->find(name); it != file->end()) clip = AnimationClip::FromJson(*it, &error);
    if (!clip) {
      Debug::LogWarningOnce(std::string(kFile) + name, "animation", std::string(kFile) + ": " + name + ": " + error);
      continue;
    }
    animation.AddClip(std::move(clip), name);
  }
}

}  // namespace

void BuildDuelOverlay(World& world, const Tuning& tuning) {
  GameObject* canvasObject = world.CreateObject("DuelOverlay");
  canvasObject->AddComponent<RectTransform>();
  // Under the screens' canvas (10): the HUD stays readable and menus cover the duel.
  canvasObject->AddComponent<Canvas>()->sortingOrder = 5;
  canvasObject->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  Transform& canvas = canvasObject->transform();

  GameObject* vignetteObject = world.CreateObject("SlowMotionVignette", &canvas);
  vignetteObject->AddComponent<RectTransform>()->Stretch();
  auto* vignette = vignetteObject->AddComponent<SlowMotionVignette>();
  tuning.Apply(kSlowMotionVignetteTuning, *vignette);
  vignette->image = AddImage(*vignetteObject, VignetteSprite());

  // The band the prompt plays in, across the middle of the screen below the boss's blade.
  GameObject* band = Node(world, "QuicktimePrompt", canvas, {0.5f, 0.4f}, {0, 0}, {1080, 420});
  GameObject* left = Marker(world, band->transform(), "PointLeft", false);
  GameObject* right = Marker(world, band->transform(), "PointRight", true);
  GameObject* hand = Node(world, "QuicktimeHand", band->transform(), {0.5f, 0.5f}, {0, -150}, {170, 170});
  AddImage(*hand, HandSprite());
  auto* animation = hand->AddComponent<Animation>();
  animation->playAutomatically = false;
  AddPromptClips(world, *animation);
  auto* prompt = hand->AddComponent<QuicktimeUI>();
  tuning.Apply(kQuicktimeUITuning, *prompt);
  prompt->pointLeftObject = left;
  prompt->pointRightObject = right;
}

}  // namespace content
