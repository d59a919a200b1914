#pragma once
// Evaluates the enabled animators and legacy clip players after the frame's updates and
// routines, in the order they were enabled, on game time.
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animator;
class Animation;

class AnimationSystem final : public WorldSystem {
 public:
  explicit AnimationSystem(World&) {}
  int order() const override { return system_order::kAnimation; }
  void OnAfterUpdate(float dt) override;

  void Register(Animator* a);
  void Unregister(Animator* a);
  void Register(Animation* a);
  void Unregister(Animation* a);

 private:
  std::vector<Animator*> animators_;
  std::vector<Animation*> players_;
};

}  // namespace engine
