/*
 * Eases the camera toward the target's position plus offset after the frame's ticks, and ties its
 * zoom handlers to the sword throw events while enabled. The instance pointer belongs to the first
 * camera created and is cleared only by that one's destruction.
 */
#include "src/presentation/CameraFollow.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/game/PlayerManager.h"

using namespace engine;

CameraFollow* CameraFollow::instance = nullptr;

void CameraFollow::OnCreate() {
  if (!instance) instance = this;
}

void CameraFollow::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CameraFollow::OnEnable() {
  // If no manager exists at this moment, nothing is subscribed until the next enable.
  if (PlayerManager* pm = PlayerManager::instance) {
    pm->SwordThrowBegan.Add(this, &CameraFollow::ZoomIn);
    pm->SwordThrowEnded.Add(this, &CameraFollow::ZoomOut);
    pm->LastEnemyKilledInSwordThrowAction.Add(this, &CameraFollow::ZoomOutAfterDelay);
  }
}

// Mirrors OnEnable handler by handler, so switching the camera off and on does not stack up
// duplicate calls.
void CameraFollow::OnDisable() {
  if (PlayerManager* pm = PlayerManager::instance) {
    pm->SwordThrowBegan.Remove(this, &CameraFollow::ZoomIn);
    pm->SwordThrowEnded.Remove(this, &CameraFollow::ZoomOut);
    pm->LastEnemyKilledInSwordThrowAction.Remove(this, &CameraFollow::ZoomOutAfterDelay);
  }
}

void CameraFollow::Start() { initialOffset = offset; }

void CameraFollow::StopFollowingAndAutoStart() { Invoke(&CameraFollow::StartFollowing, 1.0f, "StartFollowing"); }

void CameraFollow::ZoomOutAfterDelay() { Invoke(&CameraFollow::ZoomOut, zoomOutDelay, "ZoomOut"); }

void CameraFollow::LateTick() {
  GameObject* t = target.get();
  if (!shouldFollow || !t) return;
  // The comparison is with the offset saved at Start, so a differing offset selects the zoomed
  // rate.
  float rate = offset == initialOffset ? smoothSpeed : zoomedSmoothSpeed;
  desiredPosition = t->transform().position() + offset;
  // Slerp of positions as vectors from the origin: the camera swings on an arc, which is
  // what gives the follow its sweeping feel.
  transform().SetPosition(Slerp(transform().position(), desiredPosition, rate * Time::deltaTime()));
}
