/*
 * Each Move call eases the carrier's position toward the direction vector and Body's rotation
 * toward facing it, both by a share scaled with frame time.
 */
#include "src/player/MoveController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

void MoveController::Start() { controller = GetComponent<CapsuleCollider>(); }

void MoveController::Move(Vector3 direction) {
  moveDirection = direction;
  float dt = Time::deltaTime();
  if (GameObject* body = Body.get()) {
    Quaternion target = Equal(moveDirection, vec3::zero) ? transform().rotation() : LookRotation(moveDirection, vec3::up);
    Transform& b = body->transform();
    b.SetRotation(Lerp(b.rotation(), target, std::clamp(rotateSpeed * dt, 0.0f, 1.0f)));
  }
  // At speed 6 a 0.02 s frame covers 0.12 of the remaining way; the clamp keeps a long frame from
  // overshooting.
  transform().SetPosition(Lerp(transform().position(), moveDirection, std::clamp(speed * dt, 0.0f, 1.0f)));
}
