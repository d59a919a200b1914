#pragma once
// TEMPORARY, until the shooter manager hands out firing turns: makes a stand-in shooter aim its
// rifle at the player's hit zone and fire every `interval` seconds of game time while it is
// neither paused nor dead. Each one starts at a random point of its interval, so a grid of them
// fires one after another rather than in volleys. Remove it with the stand-ins.
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"

class StandInShooting : public engine::Component {
 public:
  float interval = 4.0f;  // seconds between two shots of one shooter
  engine::Ref<engine::GameObject> rifle;  // turned to aim; the weapon fires from its muzzle

  static void Describe(engine::Contract<StandInShooting>& c) {
    c.Field("interval", &StandInShooting::interval, {0.2, 60}, "s", "seconds between two shots of one stand-in");
  }

  void Start() override;
  void Tick() override;

 private:
  float untilShot = 0;
};
