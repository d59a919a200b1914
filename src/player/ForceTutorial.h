#pragma once
// The force hand's tutorial label. Once per scene, 1 s after it is first enabled or after force
// mode is announced, it freezes the game almost completely (time scale 0.01) and shows its
// text; the next touch hides it and sets the time scale to 1. Every later touch of the scene
// hides it (and sets the time scale) again.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "src/input/InputBehaviour.h"

class ForceTutorial : public InputBehaviour {
 public:
  bool AlreadyShown() const { return alreadyShown; }
  bool TutorialOn() const { return tutorialOn; }

  // Handler of the player manager's ForceEnabledAction.
  void ShowForceTutorial();
  void HideForceTutorial();

  using InputBehaviour::TouchBegan;
  void TouchBegan() override;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  engine::Routine Co_ForceTutorial();
  void SetAlpha(float alpha);

  engine::Ref<engine::Text> m_text;
  bool alreadyShown = false;
  bool tutorialOn = false;
  bool subscribed_ = false;
};
