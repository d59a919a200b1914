#pragma once
// The fan's floor button (on its trigger): while the player character stands on it the fan
// spins and the cap sits pressed; when the player steps off the fan stops and the cap comes
// back. Contacts of anything else (an enemy walking over it) are ignored. The trigger's object
// needs a rigid body (kinematic) for contacts with the player's bodiless foot to be reported.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

class Fan;

class FanButton : public engine::Component {
 public:
  // Authored by the trap's template.
  engine::Ref<Fan> fan;
  engine::Vector3 pressedOffset{0, 0, 0};  // units the cap moves when pressed
  engine::Ref<engine::GameObject> button;  // the visible cap

  // The cap's world position at rest (where a finger presses the button) and pressed.
  engine::Vector3 originalPos() const { return m_originalPos; }
  engine::Vector3 pressedPos() const { return m_pressedPos; }

  void Start() override;
  void OnTriggerBegin(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerEnd(engine::Collider& other) override;

 private:
  engine::Vector3 m_originalPos{0, 0, 0};  // the cap's world position at start
  engine::Vector3 m_pressedPos{0, 0, 0};

  void Press(engine::Collider& other);
};
