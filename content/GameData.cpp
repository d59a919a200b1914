/*
 * Reads the data files in a fixed order and stops at the first problem, so the caller gets a
 * single message. Load turns a missing file or broken syntax into one line, and a check of the
 * content follows before the next file is opened. Levels are parsed into GameData and tuning is
 * wrapped as a view, while tiles and enemies are only checked here, with nothing of them stored in
 * the result.
 */
#include "content/GameData.h"

#include <algorithm>

#include "content/templates/Tiles.h"
#include "engine/core/World.h"
#include "src/enemies/EnemyData.h"

using namespace engine;

namespace content {

namespace {

// A file keyed by template path ("SmallGrid": {...}), each entry described by T.
template <class T, class Keys>
bool CheckKeyedFile(const Json& file, const std::string& where, const Keys& keys, const char* keyKind,
                    std::string* error) {
  if (!file.is_object()) {
    *error = where + ": expected an object keyed by " + keyKind + ", got " + DescribeJsonValue(file);
    return false;
  }
  for (auto it = file.begin(); it != file.end(); ++it) {
    const std::string place = where + ": " + OneLine(it.key());
    // An unlisted key is refused before its entry is looked at, so a misspelt path is reported
    // instead of ignored.
    if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
      *error = place + ": unknown " + keyKind;
      return false;
    }
    if (!CheckFields<T>(it.value(), place, error)) return false;
  }
  return true;
}

// The parsed file, or null with the message (a missing file, or where its syntax breaks).
const Json* Load(Resources& res, const char* name, std::string* message) {
  DataError err;
  const Json* json = res.LoadJson(name, &err);
  if (!json) *message = OneLine(err.text());
  return json;
}

}  // namespace

// On false, data may be partly filled, since levels are written before the later files are
// checked; callers must discard it.
bool ReadGameData(World& world, GameData* data, std::string* message) {
  Resources& res = world.resources();
  auto where = [&](const char* name) { return OneLine(res.FindDataFile(name)); };

  const Json* levels = Load(res, "levels.json", message);
  if (!levels) return false;
  std::string place;
  if (!ReadLevelList(*levels, &data->levels, &place)) {
    *message = where("levels.json") + ": " + place;
    return false;
  }
  const Json* tuning = Load(res, "tuning.json", message);
  if (!tuning || !CheckTuning(*tuning, where("tuning.json"), message)) return false;
  data->tuning = Tuning(tuning);

  const Json* tiles = Load(res, "tiles.json", message);
  if (!tiles || !CheckKeyedFile<TileCheckpoint>(*tiles, where("tiles.json"), TileTemplatePaths(),
                                                "tile template path", message))
    return false;
  // Enemy tuning is optional.
  if (!res.FindDataFile("enemies.json").empty()) {
    // Only an absent file is skipped; one that exists but fails to parse or check still fails the
    // whole read.
    const Json* enemies = Load(res, "enemies.json", message);
    if (!enemies ||
        !CheckKeyedFile<EnemyData>(*enemies, where("enemies.json"), kEnemyKinds, "enemy template path", message))
      return false;
  }
  return true;
}

}  // namespace content
