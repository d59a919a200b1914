/*
 * Builds the interface in code: the home, game play, end and fail screens under one canvas, the
 * feedback object beside them, and the template for the unlock burst. Small helpers make the
 * nodes, labels, buttons, toggles and bars, and BuildScreens puts them together, collecting the
 * widgets the game has to reach in one set that it hands to UIController. The panels are left
 * switched off at the end. RegisterScreenTemplates and BuildHud share the burst's template name,
 * so the burst can be made only once that name is registered.
 */
#include "content/templates/Screens.h"

#include <algorithm>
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
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiFactory.h"
#include "content/templates/ForceHud.h"
#include "content/templates/Tuning.h"
#include "src/game/GameManager.h"
#include "src/player/HealthBarHandler.h"
#include "src/presentation/SoundToggle.h"
#include "src/presentation/UIParticleManager.h"
#include "src/ui/UIController.h"
#include "src/ui/UINavigationController.h"

using namespace engine;

namespace content {

namespace {

// The palette: deep night blue panels over the bright world, saber cyan for the title, a warm
// orange for the call to action.
const Color kBackdrop = Color::Hex(0x0b1026, 0.78f);
// The backdrop's colour at a lower opacity (0.55 against 0.78), so more of the level shows through
// behind the lives.
const Color kHudShade = Color::Hex(0x0b1026, 0.55f);
const Color kAccent = Color::Hex(0xff8a1f);
const Color kAccentDark = Color::Hex(0xc4570a);
const Color kCyan = Color::Hex(0x39d5ff);
const Color kRed = Color::Hex(0xff4b5c);
const Color kGreen = Color::Hex(0x56e39f);
const Color kBlue = Color::Hex(0x2d6cdf);
const Color kInk = Color::Hex(0xf4f6ff);

// The lives pill and its heart show only while the lives label does: in a boss fight the health
// bars take its place and the label is hidden, which would leave an empty pill behind.
class ShownWithLabel : public Component {
 public:
  Ref<Text> label;
  Ref<Image> pill, heart;

  // Compares the label's own active flag with the last state seen and touches the images only on a
  // change. A missing label counts as hidden.
  void LateTick() override {
    Text* t = label.get();
    const bool shown = t && t->gameObject().activeSelf();
    if (shown == shown_) return;
    shown_ = shown;
    // Only the images are switched off. The pill's image shares its object with this component and
    // is the label's parent, so deactivating that object would take the label down with it.
    if (Image* i = pill.get()) i->SetEnabled(shown);
    if (Image* i = heart.get()) i->SetEnabled(shown);
  }

 private:
  // Starts as true, so the first tick changes the images only if the label is already hidden.
  bool shown_ = true;
};

// Rounded corners from the interface's shared sprite: sliced, so any size keeps the radius.
void Round(World& w, Image* img, float radius) {
  // The cast drops the fraction: a radius of 42.75 asks for the sprite of 42.
  img->sprite = w.System<UiSystem>().RoundedRectSprite(static_cast<int>(radius));
  img->type = Image::Type::Sliced;
}

// The base of the other helpers. With equal anchors, size is the element's own size and pos its
// offset from that point of the parent. With anchors that span the parent, size is added to the
// span: HealthBarPanel's {0, 150} means the full width and 150 tall.
GameObject* Node(World& w, const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                 Vector2 size) {
  GameObject* go = w.CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

GameObject* Panel(World& w, const char* name, Transform* parent, const Color& fill, bool takesTouches) {
  GameObject* go = Node(w, name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Fills the parent whatever its size, which is why the node above is given zero position and
  // size.
  go->GetComponent<RectTransform>()->Stretch();
  auto* img = go->AddComponent<Image>();
  img->color = fill;
  // A HUD panel lets touches through to the game; full-screen menus take them.
  img->raycastTarget = takesTouches;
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
  // Text lets touches through, so a tap on a caption reaches the button or toggle beneath it.
  t->raycastTarget = false;
  return t;
}

Button* MakeButton(World& w, const char* name, Transform* parent, const std::string& caption, Vector2 anchor,
                   Vector2 pos, Vector2 size, const Color& fill, float fontSize = 64, float roundness = 0.45f) {
  // A darker lip under the face gives the button depth.
  GameObject* lip = Node(w, "ButtonLip", parent, anchor, anchor, {pos.x, pos.y - 12}, size);
  Image* lipImage = lip->AddComponent<Image>();
  // The face's colour taken 35% of the way to black, so the lip follows whatever fill the caller
  // picks.
  lipImage->color = Lerp(fill, Color::Black(), 0.35f);
  lipImage->raycastTarget = false;
  // Half the shorter side is the largest radius that fits, and roundness is the share of it used.
  // The 620 by 190 Play button gets 95 * 0.45 = 42.75; the 250 by 250 throw button, with roundness
  // 1, gets 125 and is a circle.
  float radius = std::min(size.x, size.y) * 0.5f * roundness;
  Round(w, lipImage, radius);
  GameObject* go = Node(w, name, parent, anchor, anchor, pos, size);
  auto* img = go->AddComponent<Image>();
  img->color = fill;
  Round(w, img, radius);
  auto* b = go->AddComponent<Button>();
  b->targetGraphic = img;
  Text* t = Label(w, "Caption", &go->transform(), caption, fontSize, {0.5f, 0.5f}, {0, 0}, size, kInk, true);
  // Replaces the centre anchor and size given to Label, so the caption keeps to the button's
  // rectangle.
  t->GetComponent<RectTransform>()->Stretch();
  return b;
}

// A pill in the bottom-left corner with a round check mark and a caption.
Toggle* MakeToggle(World& w, const char* name, Transform* parent, const std::string& caption) {
  GameObject* toggleObject = Node(w, name, parent, {0, 0}, {0, 0}, {180, 150}, {280, 110});
  auto* box = toggleObject->AddComponent<Image>();
  box->color = Color::Hex(0x1c2340, 0.8f);
  // Half the height of 110, which makes the ends full half circles. The check mark below does the
  // same with 30 on a size of 60 and becomes a disc.
  Round(w, box, 55);
  GameObject* check = Node(w, "Checkmark", &toggleObject->transform(), {0, 0.5f}, {0, 0.5f}, {55, 0}, {60, 60});
  Image* checkImage = check->AddComponent<Image>();
  checkImage->color = kAccent;
  Round(w, checkImage, 30);
  auto* toggle = toggleObject->AddComponent<Toggle>();
  toggle->targetGraphic = box;
  toggle->graphic = checkImage;
  // Moved 35 right of the middle to clear the check mark: the mark ends at 55 + 30 = 85 from the
  // left edge, and the caption, 180 wide around 140 + 35 = 175, starts at 85.
  Label(w, "Caption", &toggleObject->transform(), caption, 38, {0.5f, 0.5f}, {35, 0}, {180, 110}, kInk, true);
  return toggle;
}

// A slider used as a display. Three nested nodes make it: the dark back, an inset area, and the
// fill whose rectangle the slider drives.
Slider* HealthBar(World& w, const char* name, Transform* parent, const std::string& caption, Vector2 pos,
                  const Color& fill) {
  GameObject* bar = Node(w, name, parent, {0.5f, 1}, {0.5f, 1}, pos, {760, 46});
  Image* back = bar->AddComponent<Image>();
  back->color = Color::Hex(0x1c2340, 0.9f);
  Round(w, back, 23);
  GameObject* area = Node(w, "FillArea", &bar->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // The inset of 6 on each side leaves 46 - 12 = 34 for the fill's height, so its radius of 17
  // below is again half the height. Change the bar's height, the inset and both radii together.
  area->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
  GameObject* fillObj = Node(w, "Fill", &area->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Image* fillImage = fillObj->AddComponent<Image>();
  fillImage->color = fill;
  Round(w, fillImage, 17);
  auto* s = bar->AddComponent<Slider>();
  s->fillRect = fillObj->GetComponent<RectTransform>();
  // The player can't drag it; the value comes from code. It starts at 1 without raising a change
  // event.
  s->interactable = false;
  s->SetValueWithoutNotify(1);
  // Stands outside the bar, to its left: 120 wide around -70, it runs from -130 to -10 and leaves
  // a gap of 10. The bars are placed 60 right of centre to make room for it.
  Label(w, "Caption", &bar->transform(), caption, 30, {0, 0.5f}, {-70, 0}, {120, 46}, kInk, true);
  return s;
}

}  // namespace

// Builds the screens in order, hands over the widgets, binds the buttons and then hides the
// panels. A null gm is accepted: the screens are still built, but the end and fail buttons get no
// listener here.
void BuildScreens(World& world, GameManager* gm, const Tuning& tuning) {
  GameObject* root = world.CreateObject("Screens");
  root->AddComponent<UINavigationController>();
  auto* ui = root->AddComponent<UIController>();

  GameObject* canvasObject = world.CreateObject("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->sortingOrder = 10;
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  // Halfway between scaling by width and scaling by height, so neither a narrower nor a shorter
  // screen decides the scale alone.
  scaler->matchWidthOrHeight = 0.5f;
  Transform* canvas = &canvasObject->transform();

  // Here w is the set of widgets, not the world as in the helpers above. It is filled in as the
  // screens are built.
  UIController::Widgets w;

  // Home: the title over a veil on the level, one big Play button in the thumb's reach.
  GameObject* home = Panel(world, "HomeScreen", canvas, kBackdrop, true);
  Transform* h = &home->transform();
  Label(world, "Title", h, "DEFLECT", 210, {0.5f, 0.72f}, {0, 0}, {1040, 260}, kCyan, true);
  // A glowing saber stroke under the title, hilt and all.
  GameObject* blade = Node(world, "TitleBlade", h, {0.5f, 0.72f}, {0.5f, 0.72f}, {40, -125}, {700, 18});
  Image* bladeImage = blade->AddComponent<Image>();
  bladeImage->color = kCyan;
  bladeImage->raycastTarget = false;
  Round(world, bladeImage, 9);
  // The hilt spans -415 to -305 and the blade -310 to 390, so they overlap by 5 and no gap shows
  // between them. Move both together.
  GameObject* hilt = Node(world, "TitleHilt", h, {0.5f, 0.72f}, {0.5f, 0.72f}, {-360, -125}, {110, 34});
  Image* hiltImage = hilt->AddComponent<Image>();
  hiltImage->color = Color::Hex(0xc9ced8);
  hiltImage->raycastTarget = false;
  Round(world, hiltImage, 8);
  Label(world, "Tagline", h, "Turn their bullets against them", 50, {0.5f, 0.72f}, {0, -210}, {1000, 80},
        Color::Hex(0xdfe6ff));
  w.playButton = MakeButton(world, "PlayButton", h, "PLAY", {0.5f, 0.3f}, {0, 0}, {620, 190}, kAccent, 96);
  Label(world, "Hint", h, "Drag to move the saber", 40, {0.5f, 0.3f}, {0, -190}, {900, 60}, Color::Hex(0xc3cbe8));
  // Sound on or off, where the invert toggle sits on the next screen; stored for later runs.
  MakeToggle(world, "SoundToggle", h, "SOUND")->gameObject().AddComponent<SoundToggle>();
  w.homeScreen = home;

  // Game play: a light HUD along the top and the action buttons along the bottom.
  GameObject* play = Panel(world, "GamePlayScreen", canvas, Color::Clear(), false);
  Transform* p = &play->transform();
  // Its left edge is 215 - 175 = 40 from the screen's side, the same margin the toggles in the
  // bottom corner keep (180 - 140).
  GameObject* topBar = Node(world, "TopBar", p, {0, 1}, {0, 1}, {215, -90}, {350, 100});
  Image* topImage = topBar->AddComponent<Image>();
  topImage->color = kHudShade;
  topImage->raycastTarget = false;
  Round(world, topImage, 50);
  GameObject* heart = Node(world, "LivesIcon", &topBar->transform(), {0, 0.5f}, {0, 0.5f}, {55, 0}, {50, 50});
  Image* heartImage = heart->AddComponent<Image>();
  heartImage->color = kRed;
  heartImage->raycastTarget = false;
  Round(world, heartImage, 25);
  w.lifeCountText = Label(world, "LivesLabel", &topBar->transform(), "Lives: 3", 52, {0, 0.5f}, {215, 0},
                          {220, 100}, kInk, true, TextAnchor::MiddleLeft);
  // Sits on the top bar and not on the label it watches, since it has to go on running while the
  // label is inactive.
  auto* livesShown = topBar->AddComponent<ShownWithLabel>();
  livesShown->label = w.lifeCountText;
  livesShown->pill = topImage;
  livesShown->heart = heartImage;
  // Neither mode hint is ever hidden again, so they stand one above the other.
  w.saberModeTMP = Label(world, "SaberModeHint", p, "SABER MODE", 52, {0.5f, 1}, {0, -380}, {700, 80}, kCyan, true);
  w.forceModeTMP = Label(world, "ForceModeHint", p, "FORCE MODE", 52, {0.5f, 1}, {0, -300}, {700, 80}, kAccent, true);
  w.attackBossTMP =
      Label(world, "AttackBossHint", p, "ATTACK! Swipe to slash", 70, {0.5f, 0.62f}, {0, 0}, {1040, 120}, kRed, true);
  // Holds both bars, so one switch shows or hides the pair. Their centres are 65 apart and each is
  // 46 tall, which leaves 19 between them.
  GameObject* bars = Node(world, "HealthBarPanel", p, {0, 1}, {1, 1}, {0, -200}, {0, 150});
  w.playerHealthSlider = HealthBar(world, "PlayerHealthBar", &bars->transform(), "YOU", {60, -40}, kGreen);
  w.enemyHealthSlider = HealthBar(world, "EnemyHealthBar", &bars->transform(), "BOSS", {60, -105}, kRed);
  w.healthBarPanel = bars;
  w.swordThrowButton =
      MakeButton(world, "SwordThrowButton", p, "THROW", {1, 0}, {-180, 200}, {250, 250}, kBlue, 50, 1.0f);
  // Takes the throw button by reference, so that button must be built first.
  AddForceControls(world, tuning, *p, *w.swordThrowButton);
  w.invertControlsToggle = MakeToggle(world, "InvertControlsToggle", p, "INVERT");
  w.GamePlayScreen = play;

  // End and fail: a rounded card in the middle with a coloured crown, the verdict and one button.
  auto card = [&](const char* name, const char* title, const Color& titleColor, const char* subtitle,
                  const char* buttonName, const char* caption, const Color& buttonColor) {
    // The two result screens differ only in their texts and two colours. The title's colour also
    // paints the crown, and the screen is returned with its button so that the caller can bind the
    // click.
    GameObject* screen = Panel(world, name, canvas, kBackdrop, true);
    GameObject* c = Node(world, "Card", &screen->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 860});
    Image* cardImage = c->AddComponent<Image>();
    cardImage->color = Color::Hex(0x161d3d, 0.96f);
    Round(world, cardImage, 60);
    Transform* ct = &c->transform();
    GameObject* crown = Node(world, "Crown", ct, {0.5f, 1}, {0.5f, 1}, {0, -24}, {780, 16});
    Image* crownImage = crown->AddComponent<Image>();
    crownImage->color = titleColor;
    Round(world, crownImage, 8);
    Label(world, "Title", ct, title, 130, {0.5f, 1}, {0, -200}, {860, 180}, titleColor, true);
    Label(world, "Subtitle", ct, subtitle, 48, {0.5f, 1}, {0, -350}, {860, 80}, Color::Hex(0xc3cbe8));
    Button* b = MakeButton(world, buttonName, ct, caption, {0.5f, 0}, {0, 190}, {620, 170}, buttonColor, 72);
    return std::make_pair(screen, b);
  };
  auto [end, next] = card("EndScreen", "VICTORY", kGreen, "Every shooter down", "NextLevelButton", "NEXT LEVEL",
                          kAccent);
  auto [fail, retry] = card("FailScreen", "DEFEATED", kRed, "The saber was not enough", "RetryButton", "RETRY",
                            kBlue);
  w.EndScreeen = end;
  w.FailScreen = fail;
  // Hands over the whole set in one call, so a widget added to it must be assigned above this
  // line.
  ui->Author(w);

  // Bindings of the end and fail buttons in the scene.
  if (gm) {
    // The end screen's button moves the level number on, while the fail screen's reloads the
    // scene. The Play button gets no listener here; it reaches UIController through the widgets.
    next->onClick.Add(gm, &GameManager::IncrementLevelNum);
    retry->onClick.Add(gm, &GameManager::ReloadScene);
  }

  // Only the home screen shows at start; the panel stack shows the others in turn.
  for (GameObject* panel : {home, play, end, fail}) panel->SetActive(false);
  // The bars and the hints below are children of the game play screen. Without a switch of their
  // own they would appear as soon as that screen is shown.
  w.healthBarPanel->SetActive(false);
  for (Text* hint : {w.saberModeTMP, w.forceModeTMP, w.attackBossTMP}) hint->gameObject().SetActive(false);
}

// Makes the feedback object, which stands apart from the canvas. The burst is stored as a template
// name, not as an object.
void BuildHud(World& world, const Tuning& tuning) {
  GameObject* hud = world.CreateObject("HUDFeedback");
  tuning.Apply(kHealthBarHandlerTuning, *hud->AddComponent<HealthBarHandler>());
  auto* bursts = hud->AddComponent<UIParticleManager>();
  bursts->unlockUIParticle = std::string(kUnlockBurstTemplate);
  tuning.Apply(kUIParticleManagerTuning, *bursts);
}

// Registers a recipe under the name that BuildHud stores; both use the same constant, so the two
// can't drift apart.
void RegisterScreenTemplates(World& world) {
  world.resources().RegisterTemplate(std::string(kUnlockBurstTemplate), [](World& w) {
    GameObject* go = ui::CreateObject(w, std::string(kUnlockBurstTemplate), nullptr, {10, 10});
    auto* burst = go->AddComponent<UIParticleBurst>();
    burst->systems = {UIParticleBurst::System{}, UIParticleBurst::System{}};
    // The first system keeps the default colours. The second is recoloured from pale to deep blue,
    // and its alpha falls from 1 to 0 so that it fades out.
    burst->systems[1].startColor = Color(0.5f, 0.9f, 1.0f, 1);
    burst->systems[1].endColor = Color(0.2f, 0.4f, 1.0f, 0);
    return go;
  });
}

}  // namespace content
