/*
 * Builds the force controls around a THROW button that is already laid out. The button's anchor,
 * position and width are read once and place both the gauge and the FORCE toggle, so a later move
 * of the button is not followed. The gauge's ForceMeter is handed its image and the button, and
 * the ForceModeToggle is handed the sleeping tutorial label.
 */
#include "content/templates/ForceHud.h"

#include "content/templates/Tuning.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "src/player/ForceMeter.h"
#include "src/player/ForceModeToggle.h"
#include "src/player/ForceTutorial.h"

using namespace engine;

namespace content {

namespace {

const Color kTrack = Color::Hex(0x0b1026, 0.55f);
const Color kCharge = Color::Hex(0x39d5ff);
const Color kForceOff = Color::Hex(0x1c2340, 0.85f);
const Color kForceOn = Color::Hex(0xff8a1f);
const Color kInk = Color::Hex(0xf4f6ff);

// Both anchors are the same point, so the disc keeps its fixed size and `at` is an offset from
// that point.
Image* Disc(World& w, const char* name, Transform& parent, Vector2 anchor, Vector2 at, float size, const Color& c) {
  Image* img = ui::CreateImage(w, name, &parent, {size, size}, c);
  auto* rt = img->GetComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(at);
  img->sprite = w.System<UiSystem>().CircleSprite();
  return img;
}

Text* Caption(World& w, const char* name, Transform& parent, const char* s, float fontSize, Vector2 size) {
  Text* t = ui::CreateText(w, name, &parent, s, fontSize, kInk);
  t->GetComponent<RectTransform>()->SetSizeDelta(size);
  t->bold = true;
  t->shadow = true;
  // Captions take no touches, so a tap on the word reaches the control behind it.
  t->raycastTarget = false;
  return t;
}

}  // namespace

void AddForceControls(World& world, const Tuning& tuning, Transform& panel, Button& throwButton) {
  auto* button = throwButton.GetComponent<RectTransform>();
  const Vector2 anchor = button->anchorMin(), at = button->anchoredPosition();
  // The extra 56 leaves a rim of 28 on each side: a button 200 wide gets a ring of 256. The ring
  // also spaces the FORCE disc, whose edge stays 35 from it.
  const float ring = button->sizeDelta().x + 56;

  // The gauge: a dark track and the charge over it, a disc the button covers but for its rim.
  const int under = throwButton.transform().GetSiblingIndex() - 1;  // the button's lip
  Image* track = Disc(world, "ForceGaugeTrack", panel, anchor, at, ring, kTrack);
  track->raycastTarget = false;
  Image* charge = Disc(world, "ForceGauge", panel, anchor, at, ring, kCharge);
  charge->raycastTarget = false;
  charge->type = Image::Type::Filled;
  // The order matters. With the lip at 5 and the button at 6, the track takes 5 and the charge 6,
  // pushing them to 7 and 8. Placing the charge first would leave it above the lip.
  track->transform().SetSiblingIndex(under);
  charge->transform().SetSiblingIndex(under + 1);
  auto* meter = charge->gameObject().AddComponent<ForceMeter>();
  tuning.Apply(kForceMeterTuning, *meter);
  meter->forceImage = charge;
  meter->swordThrowButton = &throwButton;

  // FORCE, left of THROW: off is saber mode, on is the force hand.
  Image* face = Disc(world, "ForceToggle", panel, anchor, {at.x - ring * 0.5f - 130, at.y - 20}, 190, kForceOff);
  Image* lit = Disc(world, "Checkmark", face->transform(), {0.5f, 0.5f}, {0, 0}, 160, kForceOn);
  // Only the face takes touches; the lit disc is smaller by 15 all round, so the face shows as a
  // border when on.
  lit->raycastTarget = false;
  auto* toggle = face->gameObject().AddComponent<Toggle>();
  toggle->targetGraphic = face;
  toggle->graphic = lit;
  auto* force = face->gameObject().AddComponent<ForceModeToggle>();
  // Made after the lit disc, so the word is drawn over it.
  Caption(world, "Caption", face->transform(), "FORCE", 40, {190, 80});

  // The tutorial, transparent until its turn, which comes 1 s after force mode is first
  // entered: its object wakes then.
  Text* tutorial = Caption(world, "ForceTutorial", panel,
                           "FORCE HAND\nTap FORCE, hold a finger down, then lift it: everything near the hand is "
                           "hurled the way you swipe. Tap FORCE again for the saber.\n\nTouch to go on",
                           54, {960, 700});
  tutorial->color = Color::Hex(0xffe08a, 0);
  tutorial->wordWrap = true;
  tutorial->shadowColor = Color(0, 0, 0, 0.8f);
  tutorial->gameObject().AddComponent<ForceTutorial>();
  tutorial->gameObject().SetActive(false);
  // An inactive object cannot wake itself, so the toggle holds it.
  force->firstUse = &tutorial->gameObject();
}

}  // namespace content
