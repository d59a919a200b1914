/*
 * Enabling the component and the player manager's ForceEnabledAction both start the same delayed
 * routine, which slows time and shows the label at most once. Touches arrive through the input
 * system and lead to HideForceTutorial, which undoes both changes.
 */
#include "src/player/ForceTutorial.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/game/PlayerManager.h"
#include "src/input/InputSystem.h"

using namespace engine;

void ForceTutorial::Start() { m_text = GetComponent<Text>(); }

void ForceTutorial::OnEnable() {
  StartRoutine(Co_ForceTutorial());
  if (InputSystem* input = InputSystem::instance) input->SuscribeBehaviour(this);
  if (PlayerManager* pm = PlayerManager::instance) pm->ForceEnabledAction.Add(this, &ForceTutorial::ShowForceTutorial);
  subscribed_ = true;
}

// The flag makes a disable without a matching enable do nothing. Both singletons are looked up
// again because either may be gone by now.
void ForceTutorial::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (InputSystem* input = InputSystem::instance) input->UnsuscribeBehaviour(this);
  if (PlayerManager* pm = PlayerManager::instance) pm->ForceEnabledAction.Remove(this, &ForceTutorial::ShowForceTutorial);
}

void ForceTutorial::ShowForceTutorial() { StartRoutine(Co_ForceTutorial()); }

Routine ForceTutorial::Co_ForceTutorial() {
  co_await WaitForSeconds(1);
  // Tested after the wait because two routines can be waiting at once; the first to wake sets the
  // flag and the other ends here.
  if (alreadyShown) co_return;
  Debug::Log("FORCE TUTORIAL!");
  Time::SetTimeScale(0.01f);
  SetAlpha(1);
  alreadyShown = true;
  tutorialOn = true;
  if (world().trace().enabled()) world().trace().Emit("tutorial", Json{{"event", "shown"}});
}

void ForceTutorial::TouchBegan() {
  if (tutorialOn) HideForceTutorial();
}

void ForceTutorial::HideForceTutorial() {
  Debug::Log("HideForceTutorial");
  Time::SetTimeScale(1);
  SetAlpha(0);
  if (world().trace().enabled()) world().trace().Emit("tutorial", Json{{"event", "hidden"}});
}

void ForceTutorial::SetAlpha(float alpha) {
  if (Text* t = m_text.get()) t->color.a = alpha;
}
