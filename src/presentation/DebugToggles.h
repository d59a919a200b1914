#pragma once
// Desktop debug keys on effect parameters, each read every frame:
//   F  ToggleDistortion     `mat`'s "_Enabledistortion" = 1 - itself
//   R  ToggleNoise          `mat`'s "_Sharpennoise" = 1 - itself
//   1  animationController  fires `anim`'s trigger "activateTransition"
//   2  animationController  fires "activateTransition_inv" (after key 1, in the same frame)
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Material;
}  // namespace engine

class ToggleDistortion : public engine::Component {
 public:
  std::shared_ptr<engine::Material> mat;
  void Tick() override;
};

class ToggleNoise : public engine::Component {
 public:
  std::shared_ptr<engine::Material> mat;
  void Tick() override;
};

class animationController : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  void Tick() override;
};
