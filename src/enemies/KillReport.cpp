/*
 * Turns a death into one trace record, mapping the cause enum to its text name.
 */
#include "src/enemies/KillReport.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

std::string_view KillCauseName(KillCause cause) {
  switch (cause) {
    case KillCause::Deflection: return "deflection";
    case KillCause::Slice: return "slice";
    case KillCause::Throw: return "throw";
    case KillCause::Force: return "force";
    case KillCause::Glove: return "glove";
    case KillCause::Fall: return "fall";
    case KillCause::Fan: return "fan";
    case KillCause::Other: break;
  }
  // Reached by Other and by any value outside the enum; with no default label, a compiler can warn
  // when a new cause is left out of the switch.
  return "other";
}

void ReportKill(const engine::GameObject& enemy, std::string_view type, KillCause cause) {
  engine::Trace& trace = enemy.world().trace();
  if (!trace.enabled()) return;
  trace.Emit("kill", engine::Json{{"enemy", enemy.name()}, {"type", std::string(type)},
                                  {"cause", std::string(KillCauseName(cause))}});
}
