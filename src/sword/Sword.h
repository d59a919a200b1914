#pragma once
// The player's saber. For now only what the managers drive: the shared movement gate and
// showing or hiding the blade; the blade's following, parries and throw come later.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Sword : public engine::Component {
 public:
  static Sword* instance;
  // The saber follows the finger only while this is true; shared by every scene load.
  static bool CanMove;

  engine::Ref<engine::GameObject> saberMeshObject;

  // Shows the blade (the component keeps running either way).
  void Enable();
  // Hides the blade.
  void Disable();

  void OnCreate() override;
  // The blade follows the finger again in every new scene (a win or a fail stopped it).
  void Start() override { CanMove = true; }
  void OnDestroy() override;
};
