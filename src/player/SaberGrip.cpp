/*
 * Takes the vector from shoulder to grip each frame, turns the joint along it and scales its y to
 * cover the distance.
 */
#include "src/player/SaberGrip.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "src/sword/Sword.h"

using namespace engine;

void SaberGrip::LateTick() {
  GameObject* shoulder = arm.get();
  Sword* sword = Sword::instance;
  if (!shoulder || !sword) return;
  if (const Animator* a = GetComponent<Animator>(); a && (a->IsInState("die") || a->IsInState("dance"))) {
    shoulder->transform().SetLocalScale(vec3::one);
    return;
  }
  Transform& s = shoulder->transform();
  Vector3 target = sword->transform().TransformPoint(gripPoint);
  Vector3 reach = target - s.position();
  float distance = Magnitude(reach);
  // By default the arm lets go beyond 0.6 * 1.6 = 0.96 units; a near-zero reach has no direction
  // to aim along.
  if (distance > armLength * maxStretch || distance < 1e-4f) {
    s.SetLocalScale(vec3::one);
    return;
  }
  // Turn the arm's -y onto the reach, in the parent's space, and stretch it to the grip.
  const Transform* parent = s.parent();
  Vector3 local = parent ? parent->InverseTransformDirection(reach) : reach;
  s.SetLocalRotation(FromToRotation(vec3::down, local));
  // A distance of 0.9 gives a y scale of 1.5; 0.3 would give 0.5 and is raised to 0.625.
  s.SetLocalScale({gripThickness, std::max(distance / armLength, 1.0f / maxStretch), gripThickness});
}
