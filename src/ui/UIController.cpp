/*
 * Connects screens, labels and buttons to the game's events. Author stores the widget references,
 * Start subscribes to widgets and managers, and from then on the handlers rewrite or toggle
 * labels, push screens and pass button clicks on as actions. Missing labels and buttons are
 * skipped. A manager that does not exist yet when Start runs is not subscribed to later.
 */
#include "src/ui/UIController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/ui/UINavigationController.h"

using namespace engine;

UIController* UIController::instance = nullptr;

namespace {

void SetLabel(const Ref<Text>& label, const std::string& s) {
  if (Text* t = label.get()) t->text = s;
}

// Switches the label's whole object and leaves its text alone, so the text can still be changed
// while hidden.
void SetLabelShown(const Ref<Text>& label, bool shown) {
  if (Text* t = label.get()) t->gameObject().SetActive(shown);
}

}  // namespace

// Has to run before Start, which hooks its handlers to the buttons and toggle held at that moment;
// a widget assigned afterwards would get no handler.
void UIController::Author(const Widgets& w) {
  homeScreen = w.homeScreen;
  playButton = w.playButton;
  GamePlayScreen = w.GamePlayScreen;
  lifeCountText = w.lifeCountText;
  saberModeTMP = w.saberModeTMP;
  forceModeTMP = w.forceModeTMP;
  attackBossTMP = w.attackBossTMP;
  healthBarPanel = w.healthBarPanel;
  playerHealthSlider = w.playerHealthSlider;
  enemyHealthSlider = w.enemyHealthSlider;
  swordThrowButton = w.swordThrowButton;
  EndScreeen = w.EndScreeen;
  FailScreen = w.FailScreen;
  invertControlsToggle = w.invertControlsToggle;
}

void UIController::OnCreate() {
  // The first controller created keeps the role; a later one does not replace it.
  if (!instance) instance = this;
}

void UIController::OnDestroy() {
  // Only the current holder clears the pointer, so destroying a second controller leaves the first
  // reachable.
  if (instance == this) instance = nullptr;
}

void UIController::Start() {
  UINavigationController* nav = UINavigationController::instance;
  if (nav) nav->Push(homeScreen.get(), true, true);
  if (Toggle* t = invertControlsToggle.get()) t->onValueChanged.Add(this, &UIController::InvertControls);
  PlayerManager* pm = PlayerManager::instance;
  // Shows the full count before any life is lost: a MaxLives() of 3 reads "Lives: 3". Later
  // updates use CurrentLives().
  if (pm) SetLabel(lifeCountText, "Lives: " + std::to_string(pm->MaxLives()));
  if (Button* b = playButton.get()) b->onClick.Add(this, &UIController::PlayButtonEvent);
  if (pm) {
    pm->ForceEnabledAction.Add(this, &UIController::ShowForceModeText);
    pm->ForceDisabledAction.Add(this, &UIController::ShowSaberModeText);
    pm->LifeLostAction.Add(this, &UIController::UpdateLifeCountText);
  }
  // This action belongs to the controller itself: whoever invokes it brings up the health bars
  // without knowing the widgets.
  BossBattleBeganAction.Add(this, &UIController::ActivateHealthBarPanel);
  if (Button* b = swordThrowButton.get()) b->onClick.Add(this, &UIController::InvokeSwordThrowButtonAction);
  if (GameManager* gm = GameManager::instance) {
    gm->PlayerAttackBeganAction.Add(this, &UIController::EnableAttackBossTMP);
    gm->PlayerAttacksEndedAction.Add(this, &UIController::DisableAttackBossTMP);
  }
}

// Reads the widget rather than the player manager, so it returns the text last set, or an empty
// string without a label.
std::string UIController::LifeCountText() const {
  Text* t = lifeCountText.get();
  return t ? t->text : std::string();
}

void UIController::ShowEndGameScreen() {
  if (UINavigationController::instance) UINavigationController::instance->Push(EndScreeen.get(), true, false);
}

void UIController::ShowFailGameScreen() {
  if (UINavigationController::instance) UINavigationController::instance->Push(FailScreen.get(), true, false);
}

void UIController::PlayButtonEvent() {
  // Listeners run before the gameplay screen is pushed, so whatever they do on the click happens
  // first.
  PlayButtonClickedAction.Invoke();
  if (UINavigationController::instance) UINavigationController::instance->Push(GamePlayScreen.get(), true, false);
}

void UIController::InvokeSwordThrowButtonAction() {
  SwordThrowButtonPressedAction.Invoke();
  Debug::Log("Sword throw button pressed");
}

void UIController::UpdateLifeCountText() {
  if (PlayerManager* pm = PlayerManager::instance)
    SetLabel(lifeCountText, "Lives: " + std::to_string(pm->CurrentLives()));
}

void UIController::ShowSaberModeText() { SetLabelShown(saberModeTMP, true); }
void UIController::ShowForceModeText() { SetLabelShown(forceModeTMP, true); }
void UIController::EnableAttackBossTMP() { SetLabelShown(attackBossTMP, true); }
void UIController::DisableAttackBossTMP() { SetLabelShown(attackBossTMP, false); }

// The health bars take the place of the life count. Lives lost from here on still update the
// hidden label's text, since UpdateLifeCountText does not change its visibility.
void UIController::ActivateHealthBarPanel() {
  if (GameObject* p = healthBarPanel.get()) p->SetActive(true);
  SetLabelShown(lifeCountText, false);
}

void UIController::InvertControls(bool toggle) {
  // The toggle's value is stored directly, true meaning inverted; without a game manager the
  // change is dropped.
  if (GameManager::instance) GameManager::instance->InvertControls = toggle;
}
