#pragma once
// A character (the player, every enemy): an input listener the GameManager can freeze, resume
// and kill. Pause is a virtual property so that kinds may keep their own flag.
#include "src/input/InputBehaviour.h"

class CharacterBehaviour : public InputBehaviour {
 public:
  virtual bool Pause() const { return m_Pause; }
  virtual void SetPause(bool value) { m_Pause = value; }
  virtual void DisableComponents() {}
  virtual void EnableComponents() {}
  virtual void KillCharacter() {}
  virtual void KillCharacter(float Force) { (void)Force; }
  virtual void KillCharacter(float Force, int DamageAmount) {
    (void)Force;
    (void)DamageAmount;
  }
  virtual void KillCharacter(float Force, engine::Vector3 ForceDirection) {
    (void)Force;
    (void)ForceDirection;
  }

 protected:
  CharacterBehaviour() = default;

 private:
  bool m_Pause = false;
};
