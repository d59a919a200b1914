/*
 * Charges the sword throw: deflection kills raise a count shown as the image's fill, and reaching
 * killsForFullCharge enables the throw button. Pressing the button, the end of a throw or a boss
 * spawning empties the meter again. Count, fill and button are changed together, and the handlers
 * are hooked only between OnEnable and OnDisable.
 */
#include "src/player/ForceMeter.h"

#include "engine/core/World.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/presentation/UIParticleManager.h"
#include "src/ui/UIController.h"

using namespace engine;

void ForceMeter::OnEnable() {
  if (UIController* ui = UIController::instance) {
    ui->DeflectionKillAction.Add(this, &ForceMeter::RegisterKill);
    ui->SwordThrowButtonPressedAction.Add(this, &ForceMeter::DisableSwordThrow);
  }
  if (PlayerManager* pm = PlayerManager::instance) pm->SwordThrowEnded.Add(this, &ForceMeter::DisableSwordThrow);
  if (GameManager* gm = GameManager::instance) gm->BossSpawnedAction.Add(this, &ForceMeter::DisableSwordThrow);
  subscribed_ = true;
}

void ForceMeter::OnDisable() {
  // Makes a disable without a matching enable do nothing.
  if (!subscribed_) return;
  subscribed_ = false;
  if (UIController* ui = UIController::instance) {
    ui->DeflectionKillAction.Remove(this, &ForceMeter::RegisterKill);
    ui->SwordThrowButtonPressedAction.Remove(this, &ForceMeter::DisableSwordThrow);
  }
  if (PlayerManager* pm = PlayerManager::instance) pm->SwordThrowEnded.Remove(this, &ForceMeter::DisableSwordThrow);
  if (GameManager* gm = GameManager::instance) gm->BossSpawnedAction.Remove(this, &ForceMeter::DisableSwordThrow);
}

void ForceMeter::Start() {
  if (Image* image = forceImage.get()) image->SetFillAmount(0);
  SetButtonEnabled(false);
}

void ForceMeter::RegisterKill() {
  Image* image = forceImage.get();
  // A full meter ignores kills until it is emptied. The exact comparison holds because a count
  // divided by itself gives exactly 1.
  if (image && image->fillAmount() == 1) return;
  ++killCount;
  // Both casts matter: integer division would show 0 until the last kill. With killsForFullCharge
  // at 4, the third kill fills 0.75.
  if (image) image->SetFillAmount(static_cast<float>(killCount) / static_cast<float>(killsForFullCharge));
  if (killCount == killsForFullCharge) EnableSwordThrow();
  TraceMeter();
}

void ForceMeter::EnableSwordThrow() {
  if (UIParticleManager* bursts = UIParticleManager::instance) bursts->SpawnUIParticleOnImage(forceImage.get());
  SetButtonEnabled(true);
}

void ForceMeter::DisableSwordThrow() {
  // Needed for more than display, since RegisterKill refuses kills while the fill is 1.
  if (Image* image = forceImage.get()) image->SetFillAmount(0);
  killCount = 0;
  SetButtonEnabled(false);
  TraceMeter();
}

void ForceMeter::SetButtonEnabled(bool on) {
  if (Button* b = swordThrowButton.get()) b->SetEnabled(on);
}

void ForceMeter::TraceMeter() {
  Trace& trace = world().trace();
  if (!trace.enabled()) return;
  const Image* image = forceImage.get();
  const Button* button = swordThrowButton.get();
  // A missing image is traced as fill 0 and a missing button as not enabled.
  trace.Emit("meter", Json{{"kills", killCount},
                           {"fill", image ? image->fillAmount() : 0.0f},
                           {"throwEnabled", button && button->enabled()}});
}
