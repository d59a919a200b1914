/*
 * Writes one trace record per shot, naming the shooter by the topmost object above the weapon; the
 * id is the projectile's serial, which a bullet's own trace records also carry.
 */
#include "src/projectiles/Weapon.h"

#include "engine/core/World.h"

using namespace engine;

void TraceShot(const Weapon& weapon, const GameObject& projectile, const Vector3& origin, const Vector3& velocity) {
  Trace& trace = weapon.world().trace();
  if (!trace.enabled()) return;
  trace.Emit("shot", Json{{"id", projectile.serial()},
                          {"weapon", weapon.name()},
                          {"shooter", weapon.transform().root()->gameObject().name()},
                          {"origin", Json::array({origin.x, origin.y, origin.z})},
                          {"velocity", Json::array({velocity.x, velocity.y, velocity.z})}});
}
