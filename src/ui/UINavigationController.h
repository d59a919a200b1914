#pragma once
// A stack of full-screen panels; only the top one is visible. Switching hides the old top and
// shows the new one together, on a later frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class UINavigationController : public engine::Component {
 public:
  static UINavigationController* instance;

  void Push(engine::GameObject* popup, bool newFlow, bool shouldActivateImmediately);
  void Pop();

  // The panels from the bottom up (panels destroyed meanwhile read as null).
  std::vector<engine::GameObject*> Stack() const;

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void ActivatePopup(engine::GameObject* popup);
  void DeactivatePopup(engine::GameObject* popup);
  engine::Routine RunPopupDestroy(engine::Ref<engine::GameObject> popup);

  std::vector<engine::Ref<engine::GameObject>> navigationStack;
};

// Shows or hides a panel and reports it to the trace as {"kind":"panel",...}.
void SetPanelActive(engine::GameObject& panel, bool active);
