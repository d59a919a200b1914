/*
 * Fades a full-screen image in and out. The game's callbacks only set the wanted state; Tick moves
 * level_ towards it and Apply writes the result to the image, so the callbacks never touch the
 * image.
 */
#include "src/presentation/SlowMotionVignette.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "src/game/GameManager.h"

using namespace engine;

void SlowMotionVignette::OnEnable() {
  GameManager* gm = GameManager::instance;
  // The flag keeps the handlers from being added twice, and lets OnDisable remove only what was
  // added.
  if (!gm || subscribed_) return;
  gm->SwipeLeftQuicktimeAction.Add(this, &SlowMotionVignette::Show);
  gm->SwipeRightQuicktimeAction.Add(this, &SlowMotionVignette::Show);
  gm->PlayerParriedAction.Add(this, &SlowMotionVignette::Hide);
  gm->PlayerHitBySwordAction.Add(this, &SlowMotionVignette::Hide);
  subscribed_ = true;
}

void SlowMotionVignette::OnDisable() {
  GameManager* gm = GameManager::instance;
  if (!gm || !subscribed_) return;
  gm->SwipeLeftQuicktimeAction.Remove(this, &SlowMotionVignette::Show);
  gm->SwipeRightQuicktimeAction.Remove(this, &SlowMotionVignette::Show);
  gm->PlayerParriedAction.Remove(this, &SlowMotionVignette::Hide);
  gm->PlayerHitBySwordAction.Remove(this, &SlowMotionVignette::Hide);
  subscribed_ = false;
}

// Brings the image in line with level 0 at once, since Tick does nothing while the level is
// already at its goal.
void SlowMotionVignette::Start() { Apply(); }

void SlowMotionVignette::Tick() {
  const float goal = shown_ ? 1.0f : 0.0f;
  // Exact comparison works because the clamps below land on exactly 0 or 1.
  if (level_ == goal) return;
  const float time = shown_ ? fadeInTime : fadeOutTime;
  // At a fade time of 0.25 s, a 0.05 s frame adds 0.2, so the fade takes five frames. A time of 0
  // finishes in one. A reversal midway continues from the current level.
  const float step = time > 0 ? Time::unscaledDeltaTime() / time : 1.0f;
  level_ = shown_ ? std::min(level_ + step, 1.0f) : std::max(level_ - step, 0.0f);
  Apply();
}

void SlowMotionVignette::Apply() {
  Image* img = image.get();
  if (!img) return;
  img->color.a = level_ * strength;
  // A hidden vignette costs nothing to draw.
  img->SetEnabled(level_ > 0);
}
