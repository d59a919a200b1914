#include "src/game/LevelData.h"

using engine::Json;

bool ReadLevelList(const Json& doc, std::vector<LevelData>* out, std::string* error) {
  out->clear();
  if (!doc.is_object() || !doc.contains("levels")) {
    *error = "expected an object with a \"levels\" list";
    return false;
  }
  const Json& levels = doc["levels"];
  if (!levels.is_array()) {
    *error = "levels: expected a list of levels";
    return false;
  }
  if (levels.empty()) {
    *error = "levels: the list is empty; at least one level is needed";
    return false;
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    const Json& tiles = levels[i];
    std::string place = "levels[" + std::to_string(i) + "]";
    if (!tiles.is_array()) {
      *error = place + ": expected a list of tiles";
      return false;
    }
    LevelData level;
    for (size_t j = 0; j < tiles.size(); ++j) {
      const Json& t = tiles[j];
      std::string at = place + "[" + std::to_string(j) + "]";
      TileType kind{};
      if (t.is_string()) {
        if (!TilFactory::TryParse(t.get<std::string>(), &kind)) {
          *error = at + ": unknown tile \"" + t.get<std::string>() + "\"";
          return false;
        }
      } else if (t.is_number_integer()) {
        long long v = t.get<long long>();
        if (v < 0 || v > static_cast<long long>(TileType::runnerEnemyGrid)) {
          *error = at + ": unknown tile " + std::to_string(v);
          return false;
        }
        kind = static_cast<TileType>(v);
      } else {
        *error = at + ": expected a tile name or number";
        return false;
      }
      level.tileTypeList.push_back(kind);
    }
    out->push_back(std::move(level));
  }
  return true;
}
