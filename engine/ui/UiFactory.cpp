/*
 * Builds widget hierarchies from small builders: CreateObject supplies the object and its
 * RectTransform, CreateImage and CreateText add one graphic to it, and the panel, button, toggle
 * and slider builders combine those. Rounded shapes take their sprite from UiSystem's cache at the
 * scale of the parent's root canvas, so the parent has to sit under its canvas before a panel is
 * made for that scale to count. No state is kept here between calls.
 */
#include "engine/ui/UiFactory.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// Rounded sprites are made at the screen's pixel density so their edges stay crisp.
Sprite RoundedFor(World& world, Canvas* canvas, float radius) {
  float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // A radius of 32 at scale 0.5 asks for a 16 pixel corner; tiny scales still get 1 pixel.
  int px = std::max(1, static_cast<int>(std::lround(radius * scale)));
  Sprite s = world.System<UiSystem>().RoundedRectSprite(px);
  // s is a copy, so the cached sprite is left alone. Here 16 / 32 gives 0.5 pixels per unit, which
  // brings the corner back to 32 units even when px was rounded.
  s.pixelsPerUnit = static_cast<float>(px) / radius;
  return s;
}

// Null without a parent or a canvas above it; RoundedFor then works at scale 1.
Canvas* CanvasOf(Transform* t) {
  Canvas* c = t ? t->gameObject().GetComponentInParent<Canvas>() : nullptr;
  return c ? c->rootCanvas() : nullptr;
}

}  // namespace

Canvas* CreateCanvas(World& world, std::string name, int sortingOrder) {
  World::BuildScope scope(world);
  GameObject* go = world.CreateObject(std::move(name));
  go->AddComponent<RectTransform>();
  go->AddComponent<CanvasScaler>();
  auto* c = go->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

GameObject* CreateObject(World& world, std::string name, Transform* parent, Vector2 size, Vector2 anchoredPosition) {
  GameObject* go = world.CreateObject(std::move(name), parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(anchoredPosition);
  return go;
}

Image* CreateImage(World& world, std::string name, Transform* parent, Vector2 size, Color color) {
  auto* img = CreateObject(world, std::move(name), parent, size)->AddComponent<Image>();
  img->color = color;
  return img;
}

Image* CreatePanel(World& world, std::string name, Transform* parent, Vector2 size, Color color, int radius) {
  Image* img = CreateImage(world, std::move(name), parent, size, color);
  // The scale is read once, at creation: a later change of canvas scale does not pick another
  // sprite here.
  img->sprite = RoundedFor(world, CanvasOf(parent), static_cast<float>(radius));
  img->type = Image::Type::Sliced;
  return img;
}

Text* CreateText(World& world, std::string name, Transform* parent, std::string text, float fontSize, Color color,
                 TextAnchor alignment) {
  // The box is 1.5 times the font size high, so size 40 gets 400 x 60; the widget builders below
  // stretch it instead.
  auto* t = CreateObject(world, std::move(name), parent, {400, fontSize * 1.5f})->AddComponent<Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  return t;
}

Button* CreateButton(World& world, std::string name, Transform* parent, std::string label, Vector2 size, Color color) {
  // The corner is 30% of the shorter side, cut to a whole unit: 300 x 100 gives 30.
  Image* bg = CreatePanel(world, std::move(name), parent, size, color, static_cast<int>(std::min(size.x, size.y) * 0.3f));
  auto* b = bg->gameObject().AddComponent<Button>();
  Text* t = CreateText(world, "Text", &bg->transform(), std::move(label), size.y * 0.42f, Color::White());
  t->bold = true;
  // Presses land on the background, which shares its object with the Button.
  t->raycastTarget = false;
  t->GetComponent<RectTransform>()->Stretch();
  return b;
}

Toggle* CreateToggle(World& world, std::string name, Transform* parent, std::string label, Vector2 size) {
  GameObject* root = CreateObject(world, std::move(name), parent, size);
  // The root has no graphic of its own; a press on a child graphic reaches the Toggle because
  // SelectableAt walks up the parents.
  auto* tg = root->AddComponent<Toggle>();
  // Only the height sizes the parts. A height of 60 gives a 60 unit box, a 37.2 unit mark and a
  // label starting at 60 + 21 = 81.
  float box = size.y;
  Image* bg = CreatePanel(world, "Background", &root->transform(), {box, box}, Color::Hex(0xE9EEF6), static_cast<int>(box * 0.25f));
  auto* bgRt = bg->rectTransform();
  bgRt->SetAnchors({0, 0.5f}, {0, 0.5f});
  bgRt->SetPivot({0, 0.5f});
  bgRt->SetAnchoredPosition({0, 0});
  tg->targetGraphic = bg;
  Image* mark = CreatePanel(world, "Checkmark", &bg->transform(), {box * 0.62f, box * 0.62f}, Color::Hex(0x2BB673),
                            static_cast<int>(box * 0.16f));
  mark->raycastTarget = false;
  Text* tick = CreateText(world, "Tick", &mark->transform(), "\u2713", box * 0.5f, Color::White());
  tick->bold = true;
  tick->raycastTarget = false;
  tick->rectTransform()->Stretch();
  tg->graphic = mark;
  Text* t = CreateText(world, "Label", &root->transform(), std::move(label), box * 0.5f, Color::Hex(0x24324A),
                       TextAnchor::MiddleLeft);
  t->rectTransform()->Stretch(box + box * 0.35f, 0, 0, 0);
  // Starts unchecked; hiding the mark hides its child "Tick" with it.
  mark->gameObject().SetActive(false);
  return tg;
}

Slider* CreateSlider(World& world, std::string name, Transform* parent, Vector2 size, Color fill, Color background,
                     bool draggable) {
  GameObject* root = CreateObject(world, std::move(name), parent, size);
  auto* s = root->AddComponent<Slider>();
  // Half the height makes the ends round: a bar 40 high gets radius 20.
  int radius = static_cast<int>(size.y * 0.5f);
  Image* bg = CreatePanel(world, "Background", &root->transform(), size, background, radius);
  bg->rectTransform()->Stretch();
  GameObject* area = CreateObject(world, "Fill Area", &root->transform());
  area->GetComponent<RectTransform>()->Stretch();
  Image* f = CreatePanel(world, "Fill", &area->transform(), {0, 0}, fill, radius);
  f->raycastTarget = false;
  f->rectTransform()->SetSizeDelta({0, 0});
  s->fillRect = f->rectTransform();
  s->targetGraphic = f;
  s->interactable = draggable;
  // A gauge keeps its colour rather than the dimmed look of a disabled control.
  if (!draggable) s->disabledColor = Color::White();
  // Comes after fillRect is assigned, so the slider already has its fill when the value arrives.
  s->SetValueWithoutNotify(1);
  return s;
}

}  // namespace engine::ui
