/*
 * Unprojects both finger points at one shared depth and subtracts them, so the result depends on
 * the finger's travel and not on where it grabbed the object.
 */
#include "src/input/FingerDrag.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

using namespace engine;

std::optional<Vector3> FingerMoveInParentSpace(const Transform& follower, Vector2 from, Vector2 to, float depthScale) {
  Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  const Transform* parent = follower.parent();
  const Vector3 cameraPos = camera->transform().position();
  const float cameraZ = parent ? parent->InverseTransformPoint(cameraPos).z : cameraPos.z;
  const float depth = std::fabs(follower.localPosition().z - cameraZ) * depthScale;
  const Vector3 a = camera->ScreenToWorldPoint({from.x, from.y, depth});
  const Vector3 b = camera->ScreenToWorldPoint({to.x, to.y, depth});
  // A displacement, not a point: the parent's own position must not enter it.
  return parent ? parent->InverseTransformVector(b - a) : b - a;
}
