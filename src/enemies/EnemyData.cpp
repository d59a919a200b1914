/*
 * Reads one enemy kind's tuning from JSON over the defaults passed in, field by field, so a
 * missing or wrongly typed value keeps its default.
 */
#include "src/enemies/EnemyData.h"

using namespace engine;

namespace {
void ReadFloat(const Json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_number()) out = it->get<float>();
}
}  // namespace

EnemyData EnemyData::FromJson(const Json& j, EnemyData d) {
  if (!j.is_object()) return d;
  ReadFloat(j, "moveSpeed", d.moveSpeed);
  ReadFloat(j, "attackRange", d.attackRange);
  ReadFloat(j, "detectionRange", d.detectionRange);
  ReadFloat(j, "attackWaitTime", d.attackWaitTime);
  ReadFloat(j, "rotationSpeed", d.rotationSpeed);
  auto it = j.find("targetOffset");
  // Taken whole or not at all: an array of two numbers, or one holding a string, leaves the
  // earlier offset.
  if (it != j.end() && it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
      (*it)[2].is_number())
    d.targetOffset = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  return d;
}
