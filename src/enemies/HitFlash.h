#pragma once
// The flash of a body struck down: each time it is enabled, "_Color" of the renderer's own
// materials on the same object (the skinned figure) jumps to a bright flash and eases to the
// dead body's tint over `duration`. On a shooter's built-in ragdoll it plays as the body is
// released, so a kill shows at once, whatever killed it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

class HitFlash : public engine::Component {
 public:
  engine::Color flashColor = engine::Color::Hex(0xfff0e0);
  float flashIntensity = 3.0f;  // flashColor x this: above 1 it blooms
  engine::Color restColor = engine::Color::Hex(0x6e5a5a);
  float duration = 0.35f;

  static void Describe(engine::Contract<HitFlash>& c) {
    c.Field("flashColor", &HitFlash::flashColor, "", "the flash of a body struck down")
        .Field("flashIntensity", &HitFlash::flashIntensity, {0, 10}, "", "brightness of the flash (above 1 it blooms)")
        .Field("restColor", &HitFlash::restColor, "", "the tint the body keeps after the flash")
        .Field("duration", &HitFlash::duration, {0.01, 5}, "s", "how long the flash takes to fade to the tint");
  }

  // The colour at `seconds` into the flash.
  engine::Color ColorAt(float seconds) const;

  void OnEnable() override;
  void Tick() override;

 private:
  void Apply(const engine::Color& c);

  std::vector<engine::Material*> materials;  // the renderer's own copies, taken at the first flash
  float elapsed = 0;
  bool flashing = false;
};
