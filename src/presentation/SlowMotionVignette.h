#pragma once
// Shows that the boss's swing is in slow motion: a full-screen vignette and tint fades in with
// the quick-time moment (the quick-time callbacks) and out at the parry or the hit. It fades on
// real time, so it looks the same at any time scale.
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class SlowMotionVignette : public engine::Component {
 public:
  engine::Ref<engine::Image> image;  // the full-screen vignette; its alpha is driven here
  float fadeInTime = 0.25f;   // real seconds to full strength
  float fadeOutTime = 0.4f;   // real seconds back to nothing
  float strength = 1;         // the image's alpha at full strength

  static void Describe(engine::Contract<SlowMotionVignette>& c) {
    c.Field("fadeInTime", &SlowMotionVignette::fadeInTime, {0, 5}, "s", "how fast the vignette comes in (real time)")
        .Field("fadeOutTime", &SlowMotionVignette::fadeOutTime, {0, 5}, "s", "how fast it goes again (real time)")
        .Field("strength", &SlowMotionVignette::strength, {0, 1}, "", "the vignette's opacity at full strength");
  }

  void Show() { shown_ = true; }
  void Hide() { shown_ = false; }
  // 0 (none) to 1 (full strength).
  float level() const { return level_; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Tick() override;

 private:
  void Apply();

  bool subscribed_ = false;
  bool shown_ = false;
  float level_ = 0;
};
