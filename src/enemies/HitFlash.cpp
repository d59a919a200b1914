/*
 * Fades the materials' colour from a bright peak to a resting tint, restarting at each enable and
 * going idle once the duration has passed.
 */
#include "src/enemies/HitFlash.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

Color HitFlash::ColorAt(float seconds) const {
  const float t = std::clamp(seconds / duration, 0.0f, 1.0f);
  const Color flash(flashColor.r * flashIntensity, flashColor.g * flashIntensity, flashColor.b * flashIntensity, 1);
  // Halfway, t = 0.5 gives a weight of 0.75.
  return Lerp(flash, restColor, t * (2 - t));  // quick at first, settling on the tint
}

void HitFlash::OnEnable() {
  if (materials.empty())
    if (auto* renderer = GetComponent<Renderer>()) materials = renderer->materials();
  elapsed = 0;
  flashing = true;
  Apply(ColorAt(0));
}

void HitFlash::Tick() {
  if (!flashing) return;
  elapsed += Time::deltaTime();
  Apply(ColorAt(elapsed));
  // Tested after painting, so the last frame lands exactly on restColor.
  flashing = elapsed < duration;
}

void HitFlash::Apply(const Color& c) {
  for (Material* m : materials) m->SetColor("_Color", c);
}
