#pragma once
// Eases the screens' two health sliders (the player's and the boss's) toward the hit points the
// combat code reports, and raises the game manager's FailAction 3 s after the player's health
// reaches zero. The level itself is failed by the saber; nothing listens to FailAction today.
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

class HealthBarHandler : public engine::Component {
 public:
  // Taken from the screens once before the first frame.
  engine::Ref<engine::Slider> playerHealthSlider;
  engine::Ref<engine::Slider> enemyHealthSlider;
  // Fraction of the remaining distance covered per second (per-frame lerp factor is dt * this).
  float lerpSpeed = 6.0f;
  float playerSliderValue = 1;  // targets, 0..1
  float enemySliderValue = 1;
  int currentPlayerHitPoints = 0;
  int currentEnemyHitPoints = 0;

  // Within this distance of its target a bar snaps onto it.
  static constexpr float kSnapDistance = 0.05f;
  static constexpr float kLoseDelay = 3.0f;  // seconds of game time

  // The authored values (tuning.json "HealthBarHandler").
  static void Describe(engine::Contract<HealthBarHandler>& c) {
    c.Field("lerpSpeed", &HealthBarHandler::lerpSpeed, {0, 100}, "per second",
            "how fast a bar eases toward the reported hit points");
  }

  void ChangePlayerHealth(int newPlayerHealth);
  void ChangeEnemyHealth(int newEnemyHealth);
  void LoseGame();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Tick() override;

 private:
  void Approach(engine::Slider* slider, float target) const;
};
