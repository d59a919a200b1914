/*
 * Keeps a stack of panels and switches what is shown through delayed routines. Push and Pop change
 * the stack at once, while RunPopupDestroy waits a frame, hides the panel it was given and shows
 * whatever is on top by then.
 */
#include "src/ui/UINavigationController.h"

#include <cassert>
#include <utility>

#include "engine/core/World.h"

using namespace engine;

UINavigationController* UINavigationController::instance = nullptr;

void SetPanelActive(GameObject& panel, bool active) {
  if (panel.activeSelf() == active) return;
  panel.SetActive(active);
  Trace& trace = panel.world().trace();
  if (trace.enabled()) trace.Emit("panel", Json{{"name", panel.name()}, {"active", active}});
}

void UINavigationController::OnCreate() { instance = this; }

void UINavigationController::OnDestroy() {
  // A second controller may have taken over the pointer; destroying the older one must not clear
  // it.
  if (instance == this) instance = nullptr;
}

void UINavigationController::Push(GameObject* popup, bool newFlow, bool shouldActivateImmediately) {
  if (newFlow) {
    // On an empty stack Pop starts no routine, so a first panel is shown by this call only with
    // shouldActivateImmediately.
    Pop();
  } else {
    // The game never pushes this way on an empty stack: there is no top to hide.
    assert(!navigationStack.empty());
    // The covered panel stays in the stack, so a later Pop shows it again.
    if (!navigationStack.empty()) StartRoutine(RunPopupDestroy(navigationStack.back()));
  }
  navigationStack.emplace_back(popup);
  if (shouldActivateImmediately && popup) ActivatePopup(popup);
}

void UINavigationController::Pop() {
  if (navigationStack.empty()) return;
  Ref<GameObject> top = std::move(navigationStack.back());
  navigationStack.pop_back();
  StartRoutine(RunPopupDestroy(std::move(top)));
}

std::vector<GameObject*> UINavigationController::Stack() const {
  std::vector<GameObject*> out;
  for (const auto& p : navigationStack) out.push_back(p.get());
  return out;
}

void UINavigationController::ActivatePopup(GameObject* popup) { SetPanelActive(*popup, true); }

void UINavigationController::DeactivatePopup(GameObject* popup) { StartRoutine(RunPopupDestroy(popup)); }

Routine UINavigationController::RunPopupDestroy(Ref<GameObject> popup) {
  co_await NextFrame();
  if (GameObject* p = popup.get()) SetPanelActive(*p, false);
  // Read after the wait, since Push adds its panel after starting this routine.
  if (!navigationStack.empty())
    if (GameObject* top = navigationStack.back().get()) SetPanelActive(*top, true);
}
