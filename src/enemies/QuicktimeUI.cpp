/*
 * Shows and hides a swipe prompt in answer to game manager events. Enabling subscribes the
 * handlers, Start caches the components, and each event then goes through ShowPrompt or
 * DisablePrompts, which share shownSide_ to pair their trace records. The tutorial strokes are a
 * separate path: looping tweens on the same hand, tied together by one sequence id, so that
 * starting a stroke or disabling the tutorial kills whichever is running.
 */
#include "src/enemies/QuicktimeUI.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Tween.h"
#include "engine/animation/UiTweens.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/game/GameManager.h"

using namespace engine;

void QuicktimeUI::Describe(Contract<QuicktimeUI>& c) {
  c.Field("xOffset", &QuicktimeUI::xOffset, {-5000, 5000}, "canvas units",
          "the left tutorial stroke ends this short of half the screen width")
      .Field("tutorialTime", &QuicktimeUI::tutorialTime, {0.01, 10}, "s", "length of one tutorial stroke")
      .Field("anchoredPositionForLeftSwipe", &QuicktimeUI::anchoredPositionForLeftSwipe, {-5000, 5000}, "canvas units",
             "not read")
      .Field("anchoredPositionForRightSwipe", &QuicktimeUI::anchoredPositionForRightSwipe, {-5000, 5000},
             "canvas units", "where the right tutorial stroke starts");
}

void QuicktimeUI::OnEnable() {
  GameManager* gm = GameManager::instance;
  // Without a manager nothing is subscribed and the flag stays false; the flag also keeps a
  // repeated enable from adding each handler twice.
  if (!gm || subscribed_) return;
  gm->SwipeLeftQuicktimeAction.Add(this, &QuicktimeUI::ShowSwipeLeftPrompt);
  gm->SwipeRightQuicktimeAction.Add(this, &QuicktimeUI::ShowSwipeRightPrompt);
  gm->PlayerParriedAction.Add(this, &QuicktimeUI::DisablePrompts);
  gm->PlayerHitBySwordAction.Add(this, &QuicktimeUI::DisablePrompts);
  subscribed_ = true;
}

void QuicktimeUI::OnDisable() {
  GameManager* gm = GameManager::instance;
  if (!gm || !subscribed_) return;
  gm->SwipeLeftQuicktimeAction.Remove(this, &QuicktimeUI::ShowSwipeLeftPrompt);
  gm->SwipeRightQuicktimeAction.Remove(this, &QuicktimeUI::ShowSwipeRightPrompt);
  gm->PlayerParriedAction.Remove(this, &QuicktimeUI::DisablePrompts);
  gm->PlayerHitBySwordAction.Remove(this, &QuicktimeUI::DisablePrompts);
  subscribed_ = false;
}

void QuicktimeUI::Start() {
  Tweens::Init();
  m_hand = GetComponent<Image>();
  // Needs m_hand, so it follows the lookup; the hand stays invisible until a prompt or stroke asks
  // for it.
  SetHandOpacity(0);
  m_rectTransform = GetComponent<RectTransform>();
  m_animation = GetComponent<Animation>();
}

Color QuicktimeUI::ColorWithOpacity(Color color, float opacity) {
  color.a = std::clamp(opacity, 0.0f, 1.0f);
  return color;
}

void QuicktimeUI::SetHandOpacity(float opacity) {
  if (Image* hand = m_hand.get()) hand->color = ColorWithOpacity(hand->color, opacity);
}

void QuicktimeUI::ShowSwipeLeftPrompt() { ShowPrompt("SwipeLeft", pointLeftObject.get(), "left"); }

void QuicktimeUI::ShowSwipeRightPrompt() { ShowPrompt("SwipeRight", pointRightObject.get(), "right"); }

// The other side's marker, if shown, stays until the prompts are hidden.
void QuicktimeUI::ShowPrompt(const char* clip, GameObject* marker, const char* side) {
  Animation* animation = m_animation.get();
  // Stop comes before Play, so a second prompt replaces the clip of the first.
  if (animation) animation->Stop();
  SetHandOpacity(kOpaque);
  if (animation) animation->Play(clip);
  if (marker) marker->SetActive(true);
  shownSide_ = side;
  if (world().trace().enabled()) world().trace().Emit("qte", {{"event", "shown"}, {"side", side}});
}

void QuicktimeUI::DisablePrompts() {
  // Looked up afresh instead of through m_animation, so the clip can be stopped even before Start
  // has run.
  if (Animation* animation = GetComponent<Animation>()) animation->Stop();
  SetHandOpacity(0);
  if (GameObject* left = pointLeftObject.get()) left->SetActive(false);
  if (GameObject* right = pointRightObject.get()) right->SetActive(false);
  // shownSide_ is null when nothing is showing, so a parry or hit outside a prompt emits no
  // record; it has to be read before it is cleared below.
  if (shownSide_ && world().trace().enabled()) world().trace().Emit("qte", {{"event", "hidden"}, {"side", shownSide_}});
  shownSide_ = nullptr;
}

void QuicktimeUI::PlaySwipeLeftSequence() {
  // Both strokes use this id, so the other side's loop is stopped too and the two do not pull the
  // same rect at once.
  Tweens::Kill(kSwipeSequence);
  SetHandOpacity(kOpaque);
  RectTransform* rect = m_rectTransform.get();
  if (!rect) return;
  const float y = rect->anchoredPosition().y;
  rect->SetAnchoredPosition({0, y});
  // On a screen 1920 wide with xOffset 200, the stroke ends at 960 - 200 = 760.
  const float end = static_cast<float>(world().screenWidth()) * 0.5f - xOffset;
  // With tutorialTime 0.6, a cycle is 0.6 s out, 1.2 s waiting and 0.02 s back, repeated until
  // killed by id.
  Tweens::MakeSequence()
      .Append(DOAnchorPos(rect, {end, y}, tutorialTime))
      .AppendInterval(2 * tutorialTime)
      .Append(DOAnchorPos(rect, {0, y}, 0.02f))
      .SetLoops(-1)
      .SetId(kSwipeSequence);
}

void QuicktimeUI::PlaySwipeRightSequence() {
  Tweens::Kill(kSwipeSequence);
  SetHandOpacity(kOpaque);
  RectTransform* rect = m_rectTransform.get();
  if (!rect) return;
  const Vector3 start = anchoredPositionForRightSwipe;
  transform().SetPosition(start + Vector3(-100, 0, 0));
  const Vector2 point{start.x - 100, start.y};
  Tweens::MakeSequence()
      .Append(DOAnchorMax(rect, point, tutorialTime))
      .AppendInterval(2 * tutorialTime)
      .Append(DOAnchorPos(rect, point, tutorialTime))
      .SetLoops(-1)
      .SetId(kSwipeSequence);
}

void QuicktimeUI::DisableTutorial() {
  // Only the loop and the alpha are dealt with; the rect is not moved back, as each stroke sets
  // its own start.
  Tweens::Kill(kSwipeSequence);
  SetHandOpacity(0);
}
