#include "src/enemies/KillReport.h"

#include "engine/core/World.h"
#include "src/enemies/EnemyBehaviour.h"

void TraceKill(EnemyBehaviour& enemy, std::string_view type, std::string_view ownCause) {
  const std::string_view cause = enemy.killCause.empty() ? ownCause : enemy.killCause;
  engine::Trace& trace = enemy.world().trace();
  if (trace.enabled())
    trace.Emit("kill", engine::Json{{"enemy", enemy.name()}, {"type", type}, {"cause", cause}});
}
