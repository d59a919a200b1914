/*
 * Maps each tile kind to a function that makes its tile object, and answers path lookups from that
 * map. The map is built on the first lookup by asking a sample of every registered class for its
 * kind.
 */
#include "src/game/TileTypes.h"

#include <array>
#include <cassert>

std::unique_ptr<std::map<TileType, TilFactory::TileClass>> TilFactory::tilesByType;

namespace {

template <class T>
std::unique_ptr<TileBaseClass> Make() {
  return std::make_unique<T>();
}

// Every concrete tile class; the catalogue asks each which kind it stands for.
const std::array<TilFactory::TileClass, 12> kTileClasses = {
    Make<SpawnTile>,  Make<DefaultTile>, Make<SmallGrid>,  Make<LargeGrid>,     Make<DoubleGrid>,   Make<BossTile>,
    Make<FanTile>,    Make<SmallGrid2>,  Make<SmallGrid3>, Make<SaberBossTile>, Make<BoxEnemyTile>, Make<RunnerEnemyTile>,
};

}  // namespace

void TilFactory::InitializeFactory() {
  if (tilesByType) return;
  tilesByType = std::make_unique<std::map<TileType, TileClass>>();
  for (const TileClass& make : kTileClasses) {
    // The sample lives only for this statement; the map keeps the maker, not the tile.
    TileType kind = make()->MyTile();
    [[maybe_unused]] bool added = tilesByType->emplace(kind, make).second;
    // Two classes claiming one kind is a programming error in the registry above.
    assert(added);
  }
}

std::string TilFactory::GetTilePath(TileType _type) {
  InitializeFactory();
  auto it = tilesByType->find(_type);
  if (it == tilesByType->end()) return ResourcesTilePath::DefaultTilePath;
  // Makes a fresh tile just to read its path, so a lookup sees the constructor's value.
  return it->second()->Path();
}

bool TilFactory::IsInitialized() { return tilesByType != nullptr; }

std::vector<TileType> TilFactory::GetTilesByType() {
  std::vector<TileType> kinds;
  // Does not build the catalogue: the list is empty before initialization, and afterwards runs in
  // ascending enumeration order, as the map is sorted.
  if (tilesByType)
    for (const auto& entry : *tilesByType) kinds.push_back(entry.first);
  return kinds;
}
