/*
 * Emits hit records to the world's trace and sorts projectiles into two kinds by object name.
 */
#include "src/enemies/HitReport.h"

#include <string>

#include "engine/core/World.h"

void ReportHit(engine::World& world, std::string_view target, std::string_view by) {
  engine::Trace& trace = world.trace();
  // The strings are built only when tracing is on.
  if (trace.enabled()) trace.Emit("hit", engine::Json{{"target", std::string(target)}, {"by", std::string(by)}});
}

std::string_view ProjectileKind(const engine::GameObject& projectile) {
  return projectile.name() == "GloveProjectile" ? "glove" : "bullet";
}
