#pragma once
// The screens and HUD: the home screen and its play button, the lives label, the mode and
// attack hints, the boss health bars, the throw button and the invert-controls toggle, and
// the end and fail screens shown on the game manager's request.
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"


class IEventsInterface {
 public:
  virtual ~IEventsInterface() = default;
  virtual void InvokeWinEvent() = 0;
  virtual void InvokeFailEvent() = 0;
};

class UIController : public engine::Component, public IEventsInterface {
 public:
  static UIController* instance;

  // Widgets, authored by the scene.
  struct Widgets {
    engine::GameObject* homeScreen = nullptr;
    engine::Button* playButton = nullptr;
    engine::GameObject* GamePlayScreen = nullptr;
    engine::Text* lifeCountText = nullptr;
    engine::Text* saberModeTMP = nullptr;
    engine::Text* forceModeTMP = nullptr;
    engine::Text* attackBossTMP = nullptr;
    engine::GameObject* healthBarPanel = nullptr;
    engine::Slider* playerHealthSlider = nullptr;
    engine::Slider* enemyHealthSlider = nullptr;
    engine::Button* swordThrowButton = nullptr;
    engine::GameObject* EndScreeen = nullptr;
    engine::GameObject* FailScreen = nullptr;
    engine::Toggle* invertControlsToggle = nullptr;
  };
  void Author(const Widgets& w);
  // Read-only views for the autoplay bot's eyes.
  bool HomeScreenShown() const { return homeScreen && homeScreen->activeInHierarchy(); }
  engine::Button* SwordThrowButton() const { return swordThrowButton.get(); }

 private:
  engine::Ref<engine::GameObject> homeScreen;
  engine::Ref<engine::Button> playButton;

 public:
  engine::Ref<engine::GameObject> GamePlayScreen;

 private:
  engine::Ref<engine::Text> lifeCountText;
  engine::Ref<engine::Text> saberModeTMP;
  engine::Ref<engine::Text> forceModeTMP;
  engine::Ref<engine::Text> attackBossTMP;
  engine::Ref<engine::GameObject> healthBarPanel;
  engine::Ref<engine::Slider> playerHealthSlider;
  engine::Ref<engine::Slider> enemyHealthSlider;
  engine::Ref<engine::Button> swordThrowButton;

 public:
  engine::Ref<engine::GameObject> EndScreeen;
  engine::Ref<engine::GameObject> FailScreen;

 private:
  engine::Ref<engine::Toggle> invertControlsToggle;

 public:
  engine::Action<> DeflectionKillAction;
  engine::Action<> PlayButtonClickedAction;
  engine::Action<> BossBattleBeganAction;
  engine::Action<int> PlayerHealthChangedAction;
  engine::Action<int> EnemyHealthChangedAction;
  engine::Action<> SwordThrowButtonPressedAction;

  engine::Slider* PlayerHealthSlider() const { return playerHealthSlider.get(); }
  engine::Slider* EnemyHealthSlider() const { return enemyHealthSlider.get(); }
  // The lives label's text (empty without a label).
  std::string LifeCountText() const;

  void InvokeWinEvent() override { ShowEndGameScreen(); }
  void InvokeFailEvent() override { ShowFailGameScreen(); }

  void ShowEndGameScreen();
  void ShowFailGameScreen();
  void PlayButtonEvent();
  void InvokeSwordThrowButtonAction();
  void UpdateLifeCountText();
  void ShowSaberModeText();
  void ShowForceModeText();
  void EnableAttackBossTMP();
  void DisableAttackBossTMP();
  void ActivateHealthBarPanel();
  void InvertControls(bool toggle);

  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;
};
