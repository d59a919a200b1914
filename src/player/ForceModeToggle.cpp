/*
 * Passes the Toggle's value changes on to the player manager's two actions, listening only between
 * OnEnable and OnDisable. firstUse is activated before the manager is looked up, so it appears
 * even without one.
 */
#include "src/player/ForceModeToggle.h"

#include "src/game/PlayerManager.h"

using namespace engine;

void ForceModeToggle::OnEnable() {
  toggle_ = GetComponent<Toggle>();
  if (Toggle* t = toggle_.get()) t->onValueChanged.Add(this, &ForceModeToggle::Switch);
}

void ForceModeToggle::OnDisable() {
  if (Toggle* t = toggle_.get()) t->onValueChanged.Remove(this, &ForceModeToggle::Switch);
}

void ForceModeToggle::Switch(bool force) {
  if (GameObject* first = firstUse.get(); force && first) first->SetActive(true);
  PlayerManager* pm = PlayerManager::instance;
  if (!pm) return;
  Action<>& action = force ? pm->ForceEnabledAction : pm->ForceDisabledAction;
  if (action.HasHandlers()) action.Invoke();
}
