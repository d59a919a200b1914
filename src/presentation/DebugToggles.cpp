/*
 * Polls debug keys and passes them on to a material or an animator. Key-down is tested, so holding
 * a key acts once.
 */
#include "src/presentation/DebugToggles.h"

#include "engine/animation/Animator.h"
#include "engine/core/Input.h"
#include "engine/render/Material.h"

using namespace engine;

namespace {
void Flip(Material* mat, const char* property) {
  // 0 becomes 1 and 1 becomes 0; a value between, such as 0.3, alternates with 0.7.
  if (mat) mat->SetFloat(property, 1 - mat->GetFloat(property));
}
}  // namespace

void ToggleDistortion::Tick() {
  if (Input::GetKeyDown(Key::F)) Flip(mat.get(), "_Enabledistortion");
}

void ToggleNoise::Tick() {
  if (Input::GetKeyDown(Key::R)) Flip(mat.get(), "_Sharpennoise");
}

void animationController::Tick() {
  Animator* animator = anim.get();
  if (!animator) return;
  if (Input::GetKeyDown(Key::Alpha1)) animator->SetTrigger("activateTransition");
  if (Input::GetKeyDown(Key::Alpha2)) animator->SetTrigger("activateTransition_inv");
}
