#pragma once
// The quick-time prompt of the boss duel: a hand on the screen overlay that shows which way to
// swipe. When the boss's swing slows into its quick-time moment the game manager raises
// SwipeLeftQuicktimeAction or SwipeRightQuicktimeAction: the hand shows, plays the "SwipeLeft" or
// "SwipeRight" clip and that side's marker appears; a parry or a hit hides everything again.
// Nothing calls it directly.
//
// Visibility is the hand image's alpha. The game's colours are 0..1, so the full opacity the
// prompt asks for (255) saturates to 1.
//
// Trace: {"kind":"qte","event":"shown","side":"left"|"right"} for each prompt, and
// {"kind":"qte","event":"hidden","side":...} (the side last shown) when a shown prompt is hidden.
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {
class Animation;
class Image;
class RectTransform;
}  // namespace engine

class QuicktimeUI : public engine::Component {
 public:
  float xOffset = 200;       // canvas units: the left tutorial stroke ends half a screen less this
  float tutorialTime = 0.6f;  // seconds of one tutorial stroke
  engine::Ref<engine::GameObject> pointLeftObject;   // marker shown with the left prompt
  engine::Ref<engine::GameObject> pointRightObject;  // marker shown with the right prompt
  engine::Vector3 anchoredPositionForLeftSwipe{0, 0, 0};   // not read
  engine::Vector3 anchoredPositionForRightSwipe{0, 0, 0};  // start of the right tutorial stroke
  engine::Ref<engine::Image> m_hand;
  engine::Ref<engine::RectTransform> m_rectTransform;
  engine::Ref<engine::Animation> m_animation;

  // The tween sequence id of the tutorial strokes.
  static constexpr const char* kSwipeSequence = "SwipeSequence";
  static constexpr float kOpaque = 255;

  // The authored values (tuning.json "QuicktimeUI").
  static void Describe(engine::Contract<QuicktimeUI>& c);

  void ShowSwipeLeftPrompt();
  void ShowSwipeRightPrompt();
  // Stops the clip, hides the hand and both markers; safe with nothing shown.
  void DisablePrompts();

  // Looping tutorial strokes; bound to nothing in the game.
  void PlaySwipeLeftSequence();
  void PlaySwipeRightSequence();
  void DisableTutorial();
  // The colour with its alpha replaced by opacity, saturated to 0..1.
  static engine::Color ColorWithOpacity(engine::Color color, float opacity);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void ShowPrompt(const char* clip, engine::GameObject* marker, const char* side);
  void SetHandOpacity(float opacity);

  bool subscribed_ = false;
  const char* shownSide_ = nullptr;  // the side of the prompt showing, null when hidden
};
