/*
 * Turns a tap into a kill by casting a ray from the main camera through the touched point. It
 * subscribes to the input system in Start and leaves it in OnDestroy.
 */
#include "src/enemies/StandInTapKiller.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "src/enemies/StandInEnemy.h"
#include "src/input/InputSystem.h"

using namespace engine;

void StandInTapKiller::Start() {
  if (InputSystem* input = InputSystem::instance) input->SuscribeBehaviour(this);
}

void StandInTapKiller::OnDestroy() {
  if (InputSystem* input = InputSystem::instance) input->UnsuscribeBehaviour(this);
}

void StandInTapKiller::HandleTapGesture() {
  Camera* camera = Camera::main();
  InputSystem* input = InputSystem::instance;
  if (!camera || !input) return;
  Vector2 at = input->touchGlobal.position;
  Ray ray = camera->ScreenPointToRay({at.x, at.y, 0});
  RaycastHit hit;
  if (!Physics::Raycast(ray.origin, ray.direction, maxDistance, hit) || !hit.collider) return;
  // The collider may sit on a child of the enemy, so the search goes up through the parents.
  if (auto* enemy = hit.collider->gameObject().GetComponentInParent<StandInEnemy>()) enemy->Kill();
}
