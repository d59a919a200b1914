/*
 * Fills a grid from a JSON object through two tables that pair each key with the address of its
 * member, one for integers and one for flags. An absent key leaves the value already in out, so
 * the caller's defaults stand.
 */
#include "src/game/GridData.h"

using namespace engine;

bool GridData::FromJson(const Json& j, GridData* out, std::string* where) {
  if (!j.is_object()) {
    *where = "expected an object of grid fields";
    return false;
  }
  struct IntField {
    const char* name;
    int* value;
  };
  struct BoolField {
    const char* name;
    bool* value;
  };
  const IntField ints[] = {{"GridSize", &out->GridSize},
                           {"Length", &out->Length},
                           {"Width", &out->Width},
                           {"BoxEnemySpawnIndex", &out->BoxEnemySpawnIndex},
                           {"RunnerEnemySpawnIndex", &out->RunnerEnemySpawnIndex}};
  const BoolField bools[] = {{"SpawnBoxEnemy", &out->SpawnBoxEnemy}, {"SpawnRunnerEnemy", &out->SpawnRunnerEnemy}};
  // Fields are written as they are read, so a bad third key returns false with the first two
  // already changed. A number such as 2.0 is refused: only JSON integers pass.
  for (const IntField& f : ints) {
    if (!j.contains(f.name)) continue;
    if (!j[f.name].is_number_integer()) {
      *where = std::string(f.name) + ": expected an integer";
      return false;
    }
    *f.value = j[f.name].get<int>();
  }
  for (const BoolField& f : bools) {
    if (!j.contains(f.name)) continue;
    if (!j[f.name].is_boolean()) {
      *where = std::string(f.name) + ": expected true or false";
      return false;
    }
    *f.value = j[f.name].get<bool>();
  }
  return true;
}
