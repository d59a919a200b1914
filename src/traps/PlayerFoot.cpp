/*
 * Creates the sole's trigger box on the first step, then reuses it by moving and toggling it.
 */
#include "src/traps/PlayerFoot.h"

#include "engine/physics/BoxCollider.h"

using namespace engine;

void PlayerFoot::StepOn(const Vector3& worldPoint) {
  BoxCollider* box = sole.get();
  if (!box) {
    box = gameObject().AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(soleSize);
    sole = box;
  }
  // The box centre is in local space, so the world point is converted; this is also why the foot
  // moves along with the player.
  box->SetCenter(transform().InverseTransformPoint(worldPoint));
  box->SetEnabled(true);
}

void PlayerFoot::Lift() {
  if (BoxCollider* box = sole.get()) box->SetEnabled(false);
}

bool PlayerFoot::isDown() const {
  BoxCollider* box = sole.get();
  return box && box->enabled();
}
