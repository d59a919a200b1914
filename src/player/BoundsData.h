#pragma once
// The rectangle of the floor the player's body walks in ("BoundsData" in tuning.json), world
// units. The waypoint mover carries the player along z from checkpoint to checkpoint, so the
// rectangle spans the whole world lengthwise and only its sides bind.
#include "engine/core/DataContract.h"
#include "src/game/LevelData.h"

struct BoundsData {
  float MaxX = 2.5f;
  float MinX = -2.5f;
  float MaxZ = static_cast<float>(LevelLimits::kWorldRange);
  float MinZ = -static_cast<float>(LevelLimits::kWorldRange);

  static void Describe(engine::Contract<BoundsData>& c) {
    const double range = LevelLimits::kWorldRange;
    c.Field("MaxX", &BoundsData::MaxX, {-range, range}, "units", "right edge of the walkable rectangle");
    c.Field("MinX", &BoundsData::MinX, {-range, range}, "units", "left edge");
    c.Field("MaxZ", &BoundsData::MaxZ, {-range, range}, "units", "far edge");
    c.Field("MinZ", &BoundsData::MinZ, {-range, range}, "units", "near edge");
  }
};
