#pragma once
// The player's tuning asset ("PlayerData" in tuning.json).
#include "engine/core/DataContract.h"

struct PlayerData {
  float speed = 6;     // handed to the movement controller by Boot
  float gravity = 20;  // likewise
  int health = 3;      // read by nothing

  static void Describe(engine::Contract<PlayerData>& c) {
    c.Field("speed", &PlayerData::speed, {0, 100}, "per second", "movement controller speed handed over by Boot");
    c.Field("gravity", &PlayerData::gravity, {0, 100}, "units per second²", "movement controller gravity handed over by Boot");
    c.Field("health", &PlayerData::health, {0, 100}, "", "kept for authoring; nothing reads it");
  }
};
