#pragma once
// SoundToggle: binds the Toggle on its object to the player's sound setting (SoundHub): it
// shows the stored setting before the first frame and stores every change the player makes.
#include "engine/core/Component.h"

class SoundToggle : public engine::Component {
 public:
  void Start() override;

 private:
  void Changed(bool on);
};
