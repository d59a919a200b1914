#include "src/presentation/AutoDestroy.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

void AutoDestroy::Tick() {
  if (!gameObject().activeInHierarchy()) return;
  timer += Time::deltaTime();
  if (timer > waitTime) {
    timer = 0;
    gameObject().SetActive(false);
  }
}

void AutoDisable::Tick() {
  timer += Time::deltaTime();
  if (timer >= timeToDisable) {
    timer = 0;
    gameObject().SetActive(false);
  }
}

void AutoRotate::Tick() {
  // Adding to the yaw of z-x-y Euler angles is a turn about the parent's up axis.
  transform().SetLocalRotation(AngleAxis(angleRotatedPerFrame, vec3::up) * transform().localRotation());
}
