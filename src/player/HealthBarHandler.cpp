/*
 * Health reports from the UI controller only set target fractions; Tick moves the sliders toward
 * them frame by frame. Start fetches the sliders and the initial hit points, and the maxima are
 * read from the game manager again at each report. A player fraction of zero also schedules
 * LoseGame.
 */
#include "src/player/HealthBarHandler.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "src/game/GameManager.h"
#include "src/ui/UIController.h"

using namespace engine;

namespace {

// A non-positive maximum is bad tuning: the report is ignored and the bar keeps its target.
bool ValidMaximum(int max, const char* which) {
  if (max > 0) return true;
  Debug::LogWarningOnce(std::string("healthbar.max.") + which, "player",
                        std::string("HealthBarHandler: ") + which + " hit points are not positive");
  return false;
}

}  // namespace

void HealthBarHandler::OnEnable() {
  if (UIController* ui = UIController::instance) {
    ui->PlayerHealthChangedAction.Add(this, &HealthBarHandler::ChangePlayerHealth);
    ui->EnemyHealthChangedAction.Add(this, &HealthBarHandler::ChangeEnemyHealth);
  }
}

void HealthBarHandler::OnDisable() {
  if (UIController* ui = UIController::instance) {
    ui->PlayerHealthChangedAction.Remove(this, &HealthBarHandler::ChangePlayerHealth);
    ui->EnemyHealthChangedAction.Remove(this, &HealthBarHandler::ChangeEnemyHealth);
  }
}

void HealthBarHandler::Start() {
  if (UIController* ui = UIController::instance) {
    playerHealthSlider = ui->PlayerHealthSlider();
    enemyHealthSlider = ui->EnemyHealthSlider();
  }
  if (GameManager* gm = GameManager::instance) {
    currentPlayerHitPoints = gm->PlayerHitPoints();
    currentEnemyHitPoints = gm->BossHitPoints();
  }
  // Both bars aim at full until a report arrives.
  playerSliderValue = 1;
  enemySliderValue = 1;
}

void HealthBarHandler::ChangePlayerHealth(int newPlayerHealth) {
  currentPlayerHitPoints = newPlayerHealth;
  GameManager* gm = GameManager::instance;
  if (!gm || !ValidMaximum(gm->PlayerHitPoints(), "player")) return;
  // Without the casts integer division would give 0 for anything below the maximum; 30 of 100 must
  // give 0.3.
  playerSliderValue = static_cast<float>(newPlayerHealth) / static_cast<float>(gm->PlayerHitPoints());
  // The exact comparison works because 0 divided by a positive maximum is exactly 0.
  if (playerSliderValue == 0.0f) Invoke(&HealthBarHandler::LoseGame, kLoseDelay, "LoseGame");
}

void HealthBarHandler::ChangeEnemyHealth(int newEnemyHealth) {
  currentEnemyHitPoints = newEnemyHealth;
  GameManager* gm = GameManager::instance;
  if (!gm || !ValidMaximum(gm->BossHitPoints(), "boss")) return;
  enemySliderValue = static_cast<float>(newEnemyHealth) / static_cast<float>(gm->BossHitPoints());
}

void HealthBarHandler::LoseGame() {
  // Looked up again because the manager may have gone during the delay.
  GameManager* gm = GameManager::instance;
  if (gm && gm->FailAction.HasHandlers()) gm->FailAction.Invoke();
}

void HealthBarHandler::Approach(Slider* slider, float target) const {
  if (!slider) return;
  // At a lerpSpeed of 6, a 0.02 s frame covers 0.12 of the gap: from 1 toward 0.5 the bar moves to
  // 0.94.
  float value = mathf::Lerp(slider->value(), target, Time::deltaTime() * lerpSpeed);
  // The steps shrink with the gap, so easing alone would creep toward the target. A bar at 0.54
  // heading for 0.5 is set to 0.5, and a change of less than 0.05 shows in a single frame.
  if (std::fabs(value - target) <= kSnapDistance) value = target;
  slider->SetValue(value);
}

void HealthBarHandler::Tick() {
  Approach(playerHealthSlider.get(), playerSliderValue);
  Approach(enemyHealthSlider.get(), enemySliderValue);
}
