/*
 * Builds the game's menus and HUD in code: one canvas with home, play, end and fail panels, plus a
 * template for a particle burst. The small helpers stack on each other, with Node placing a
 * rectangle and the others adding graphics and controls to it. BuildScreens gathers the widgets
 * that change during play into one struct and hands it to UIController. It then binds the end and
 * fail buttons to the game manager and hides the panels, so the tree must be complete before that
 * hand-over.
 */
#include "content/Screens.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIParticleBurst.h"
#include "engine/ui/UiFactory.h"
#include "src/game/GameManager.h"
#include "src/ui/UIController.h"
#include "src/ui/UINavigationController.h"

using namespace engine;

namespace content {

namespace {

// The palette: deep night blue panels, a warm saber orange for the call to action.
const Color kBackdrop = Color::Hex(0x0b1026, 0.92f);
// At 0.55 opacity the game stays visible behind the top bar, whereas the 0.92 of kBackdrop nearly
// covers it.
const Color kHudShade = Color::Hex(0x0b1026, 0.55f);
const Color kAccent = Color::Hex(0xff8a1f);
const Color kCyan = Color::Hex(0x39d5ff);
const Color kRed = Color::Hex(0xff4b5c);
const Color kGreen = Color::Hex(0x56e39f);
const Color kInk = Color::Hex(0xf4f6ff);

// Equal anchors pin the rectangle to one point of the parent, and size is then its full size. With
// anchors apart, size is added to the span between them: TopBar runs from x 0 to 1 with size {0,
// 160}, so it is as wide as its parent and 160 tall.
GameObject* Node(World& w, const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                 Vector2 size) {
  GameObject* go = w.CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

// Fills the whole parent. The fill's opacity also decides input: kBackdrop at 0.92 is above the
// 0.8 limit and blocks touches, while Color::Clear() on the play screen does not. Changing a
// panel's alpha across that limit therefore changes what can be tapped beneath it.
GameObject* Panel(World& w, const char* name, Transform* parent, const Color& fill) {
  GameObject* go = Node(w, name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  go->GetComponent<RectTransform>()->Stretch();
  auto* img = go->AddComponent<Image>();
  img->color = fill;
  // A HUD panel lets touches through to the game; full-screen menus take them.
  img->raycastTarget = fill.a > 0.8f;
  return go;
}

Text* Label(World& w, const char* name, Transform* parent, const std::string& s, float fontSize, Vector2 anchor,
            Vector2 pos, Vector2 size, const Color& c, bool bold = false, TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject* go = Node(w, name, parent, anchor, anchor, pos, size);
  auto* t = go->AddComponent<Text>();
  t->text = s;
  t->fontSize = fontSize;
  t->color = c;
  t->bold = bold;
  t->alignment = align;
  t->shadow = true;
  // Text lies on top of buttons and the toggle, so it must not catch the touch meant for the
  // graphic behind it.
  t->raycastTarget = false;
  return t;
}

Button* MakeButton(World& w, const char* name, Transform* parent, const std::string& caption, Vector2 anchor,
                   Vector2 pos, Vector2 size, const Color& fill, float fontSize = 64) {
  GameObject* go = Node(w, name, parent, anchor, anchor, pos, size);
  auto* img = go->AddComponent<Image>();
  img->color = fill;
  auto* b = go->AddComponent<Button>();
  b->targetGraphic = img;
  Text* t = Label(w, "Caption", &go->transform(), caption, fontSize, {0.5f, 0.5f}, {0, 0}, size, kInk, true);
  // Replaces the centre anchor given by Label, so the caption follows the button's rectangle if
  // that is resized.
  t->GetComponent<RectTransform>()->Stretch();
  return b;
}

// pos is measured from the parent's top centre. The slider sits on the bar and drives the Fill
// rectangle inside FillArea, whose inset of 6 on each side leaves a border: a 760 by 46 bar has
// 748 by 34 for the fill.
Slider* HealthBar(World& w, const char* name, Transform* parent, const std::string& caption, Vector2 pos,
                  const Color& fill) {
  GameObject* bar = Node(w, name, parent, {0.5f, 1}, {0.5f, 1}, pos, {760, 46});
  bar->AddComponent<Image>()->color = Color::Hex(0x1c2340, 0.9f);
  GameObject* area = Node(w, "FillArea", &bar->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  area->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
  GameObject* fillObj = Node(w, "Fill", &area->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  fillObj->AddComponent<Image>()->color = fill;
  auto* s = bar->AddComponent<Slider>();
  s->fillRect = fillObj->GetComponent<RectTransform>();
  // A display only: game code sets the value, and the player cannot drag it.
  s->interactable = false;
  s->SetValueWithoutNotify(1);
  // Hangs outside the bar's left edge, which is why callers shift the bar right by 60: with
  // centred pivots, caption and bar together span -450 to 440 around the middle.
  Label(w, "Caption", &bar->transform(), caption, 30, {0, 0.5f}, {-70, 0}, {120, 46}, kInk, true);
  return s;
}

}  // namespace

// gm may be null; the screens are still built, but the end and fail buttons then get no binding
// here.
void BuildScreens(World& world, GameManager* gm) {
  GameObject* root = world.CreateObject("Screens");
  root->AddComponent<UINavigationController>();
  auto* ui = root->AddComponent<UIController>();

  GameObject* canvasObject = world.CreateObject("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->sortingOrder = 10;
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  // Halfway between matching the width and the height, so neither alone decides the scale on
  // unusual aspect ratios.
  scaler->matchWidthOrHeight = 0.5f;
  Transform* canvas = &canvasObject->transform();

  UIController::Widgets w;

  // Home: the title over a dark backdrop, one big Play button in the thumb's reach.
  GameObject* home = Panel(world, "HomeScreen", canvas, kBackdrop);
  Transform* h = &home->transform();
  // Title and tagline share an anchor, so they move together on any screen height and only their
  // offsets keep them apart.
  Label(world, "Title", h, "DEFLECT", 190, {0.5f, 0.72f}, {0, 0}, {1000, 240}, kCyan, true);
  Label(world, "Tagline", h, "Turn their bullets against them", 48, {0.5f, 0.72f}, {0, -170}, {1000, 80},
        Color::Hex(0xb8c2e6));
  w.playButton = MakeButton(world, "PlayButton", h, "PLAY", {0.5f, 0.3f}, {0, 0}, {560, 170}, kAccent, 84);
  Label(world, "Hint", h, "Drag to move the saber", 38, {0.5f, 0.3f}, {0, -170}, {900, 60}, Color::Hex(0x8d96b8));
  w.homeScreen = home;

  // Game play: a light HUD along the top and the action buttons along the bottom.
  GameObject* play = Panel(world, "GamePlayScreen", canvas, Color::Clear());
  Transform* p = &play->transform();
  GameObject* topBar = Node(world, "TopBar", p, {0, 1}, {1, 1}, {0, -80}, {0, 160});
  topBar->AddComponent<Image>()->color = kHudShade;
  // The bar comes from Node and not Panel, so the opacity rule is not applied and touches have to
  // be let through by hand.
  topBar->GetComponent<Image>()->raycastTarget = false;
  w.lifeCountText = Label(world, "LivesLabel", &topBar->transform(), "Lives: 3", 56, {0, 0.5f}, {230, 0},
                          {400, 100}, kInk, true, TextAnchor::MiddleLeft);
  // Shares its position with ForceModeHint below, so the two would overlap if both were shown at
  // once.
  w.saberModeTMP = Label(world, "SaberModeHint", p, "SABER MODE", 44, {0.5f, 1}, {0, -210}, {700, 70}, kCyan, true);
  w.forceModeTMP = Label(world, "ForceModeHint", p, "FORCE MODE", 44, {0.5f, 1}, {0, -210}, {700, 70}, kAccent, true);
  w.attackBossTMP =
      Label(world, "AttackBossHint", p, "ATTACK! Swipe to slash", 64, {0.5f, 0.62f}, {0, 0}, {1000, 110}, kRed, true);
  // Holds both bars so they can be shown or hidden as one. Their offsets of -40 and -105 are 65
  // apart, which leaves 19 between bars 46 tall.
  GameObject* bars = Node(world, "HealthBarPanel", p, {0, 1}, {1, 1}, {0, -130}, {0, 150});
  w.playerHealthSlider = HealthBar(world, "PlayerHealthBar", &bars->transform(), "YOU", {60, -40}, kGreen);
  w.enemyHealthSlider = HealthBar(world, "EnemyHealthBar", &bars->transform(), "BOSS", {60, -105}, kRed);
  w.healthBarPanel = bars;
  w.swordThrowButton =
      MakeButton(world, "SwordThrowButton", p, "THROW", {1, 0}, {-170, 190}, {240, 240}, Color::Hex(0x2d6cdf), 48);
  GameObject* toggleObject = Node(world, "InvertControlsToggle", p, {0, 0}, {0, 0}, {170, 150}, {260, 120});
  auto* box = toggleObject->AddComponent<Image>();
  box->color = Color::Hex(0x1c2340, 0.85f);
  GameObject* check = Node(world, "Checkmark", &toggleObject->transform(), {0, 0.5f}, {0, 0.5f}, {50, 0}, {56, 56});
  check->AddComponent<Image>()->color = kAccent;
  // The box is the graphic that reacts to touch, and the check mark is the one that shows the on
  // state.
  auto* toggle = toggleObject->AddComponent<Toggle>();
  toggle->targetGraphic = box;
  toggle->graphic = check->GetComponent<Image>();
  Label(world, "Caption", &toggleObject->transform(), "INVERT", 36, {0.5f, 0.5f}, {35, 0}, {170, 120}, kInk, true);
  w.invertControlsToggle = toggle;
  w.GamePlayScreen = play;

  // End and fail: a card in the middle with the verdict and one button.
  auto card = [&](const char* name, const char* title, const Color& titleColor, const char* subtitle,
                  const char* buttonName, const char* caption, const Color& buttonColor) {
    // Returns the screen together with its button, because the screen goes into the widgets while
    // the button is bound further down.
    GameObject* screen = Panel(world, name, canvas, kBackdrop);
    GameObject* c = Node(world, "Card", &screen->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 900});
    c->AddComponent<Image>()->color = Color::Hex(0x161d3d);
    Transform* ct = &c->transform();
    Label(world, "Title", ct, title, 120, {0.5f, 1}, {0, -190}, {860, 170}, titleColor, true);
    Label(world, "Subtitle", ct, subtitle, 46, {0.5f, 1}, {0, -340}, {860, 80}, Color::Hex(0xb8c2e6));
    Button* b = MakeButton(world, buttonName, ct, caption, {0.5f, 0}, {0, 190}, {600, 160}, buttonColor, 68);
    return std::make_pair(screen, b);
  };
  auto [end, next] = card("EndScreen", "VICTORY", kGreen, "Every shooter down", "NextLevelButton", "NEXT LEVEL",
                          kAccent);
  auto [fail, retry] = card("FailScreen", "DEFEATED", kRed, "The saber was not enough", "RetryButton", "RETRY",
                            Color::Hex(0x2d6cdf));
  w.EndScreeen = end;
  w.FailScreen = fail;
  // Comes after every widget field has been filled; a widget added to the struct must be assigned
  // above this line.
  ui->Author(w);

  // Bindings of the end and fail buttons in the scene.
  if (gm) {
    next->onClick.Add(gm, &GameManager::IncrementLevelNum);
    retry->onClick.Add(gm, &GameManager::ReloadScene);
  }

  // Only the home screen shows at start; the panel stack shows the others in turn.
  for (GameObject* panel : {home, play, end, fail}) panel->SetActive(false);
  // Hidden on their own as well as through the play panel, since activating that panel would
  // otherwise reveal the bars and hints with it.
  w.healthBarPanel->SetActive(false);
  for (Text* hint : {w.saberModeTMP, w.forceModeTMP, w.attackBossTMP}) hint->gameObject().SetActive(false);
}

// Only registers a factory; the object is built when the template is used, with no parent of its
// own.
void RegisterScreenTemplates(World& world) {
  world.resources().RegisterTemplate(std::string(kUnlockBurstTemplate), [](World& w) {
    GameObject* go = ui::CreateObject(w, std::string(kUnlockBurstTemplate), nullptr, {10, 10});
    auto* burst = go->AddComponent<UIParticleBurst>();
    // The first system keeps its default colours; the second goes from opaque light blue to a
    // fully transparent deeper blue, so its particles fade out.
    burst->systems = {UIParticleBurst::System{}, UIParticleBurst::System{}};
    burst->systems[1].startColor = Color(0.5f, 0.9f, 1.0f, 1);
    burst->systems[1].endColor = Color(0.2f, 0.4f, 1.0f, 0);
    return go;
  });
}

}  // namespace content
