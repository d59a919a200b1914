#pragma once
// The rectangle of the floor the player's body walks in ("BoundsData" in tuning.json), world
// units. The waypoint mover carries the player along z from checkpoint to checkpoint, so the
// authored rectangle spans the whole path lengthwise and only its sides bind.
#include "engine/core/DataContract.h"

struct BoundsData {
  float MaxX = 2.5f;
  float MinX = -2.5f;
  float MaxZ = 10000;
  float MinZ = -10000;

  static void Describe(engine::Contract<BoundsData>& c) {
    c.Field("MaxX", &BoundsData::MaxX, "units", "right edge of the walkable rectangle");
    c.Field("MinX", &BoundsData::MinX, "units", "left edge");
    c.Field("MaxZ", &BoundsData::MaxZ, "units", "far edge");
    c.Field("MinZ", &BoundsData::MinZ, "units", "near edge");
  }
};
