/*
 * Turns the parsed level document into tile lists, checking from the outside in: the document, its
 * keys, the list, each level, each tile. The first fault ends the reading with its place and
 * reason in error. The caller's list is cleared at the start and filled only at the very end, so a
 * failed read leaves it empty.
 */
#include "src/game/LevelData.h"

#include "engine/core/DataContract.h"

using namespace engine;

bool ReadLevelList(const Json& doc, std::vector<LevelData>* out, std::string* error) {
  out->clear();
  if (!doc.is_object() || !doc.contains("levels")) {
    *error = "expected an object with a \"levels\" list";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "levels") {
      *error = OneLine(it.key()) + ": unknown key (the file holds only \"levels\")";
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
  if (levels.size() > static_cast<size_t>(LevelLimits::kMaxLevels)) {
    *error = "levels: " + std::to_string(levels.size()) + " levels, at most " +
             std::to_string(LevelLimits::kMaxLevels) + " are allowed";
    return false;
  }
  // Levels are built in this local list, so a fault in a late level cannot hand over the earlier
  // ones.
  std::vector<LevelData> read(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const Json& tiles = levels[i];
    const std::string place = "levels[" + std::to_string(i) + "]";
    if (!tiles.is_array()) {
      *error = place + ": expected a list of tiles";
      return false;
    }
    if (tiles.size() > static_cast<size_t>(LevelLimits::kMaxTilesPerLevel)) {
      *error = place + ": " + std::to_string(tiles.size()) + " tiles, at most " +
               std::to_string(LevelLimits::kMaxTilesPerLevel) + " are allowed";
      return false;
    }
    std::vector<TileType>& kinds = read[i].tileTypeList;
    // Sized before reading because each tile is decoded straight into its slot. A level with no
    // tiles passes and stays an empty list.
    kinds.resize(tiles.size());
    for (size_t j = 0; j < tiles.size(); ++j) {
      const Json& t = tiles[j];
      std::string why;
      if (FieldCodec<TileType>::Read(t, kinds[j], {}, &why)) continue;
      // The place is zero-based: the fourth tile of the second level is levels[1][3]. A string or
      // integer has the right form but names no tile; other values have the wrong form.
      const std::string at = place + "[" + std::to_string(j) + "]";
      *error = at + (t.is_string() || t.is_number_integer() ? ": unknown tile " : ": expected a tile name or number, got ") +
               DescribeJsonValue(t);
      return false;
    }
  }
  *out = std::move(read);
  return true;
}
