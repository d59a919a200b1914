/*
 * Copies the object's world position into a global shader vector during the late tick.
 */
#include "src/presentation/worldRevealObject.h"

#include "engine/core/Transform.h"
#include "engine/render/Shader.h"

using namespace engine;

void worldRevealObject::LateTick() {
  const Vector3 p = transform().position();
  Shader::SetGlobalVector("_PlayerPos", {p.x, p.y, p.z, 0});
}
