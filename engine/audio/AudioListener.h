#pragma once
// AudioListener: the ears of the scene, usually on the main camera. Sounds placed in the world
// are panned by where they lie to its right or left and faded by their distance from it.
// The last one enabled is the one heard from.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
