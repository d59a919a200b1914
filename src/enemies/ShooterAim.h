#pragma once
// How a shooter shows its turn, after its animator each frame: while it holds the turn the
// figure raises its gun (the animator's "Aiming" parameter) and leans its upper body toward the
// player's hit zone, and a glow at the muzzle swells as the shot nears; each shot flashes at
// the muzzle. The weapon's object (where shots leave along its forward) is kept pointed at the
// hit zone, so a shot goes where the figure aims.
//
// The shooter selects AnimState attack as it fires; the aim takes that as a one-shot recoil and
// puts "AnimStateInt" back to idle once the animator has seen it, so every shot recoils again.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

class Shooter;

class ShooterAim : public engine::Component {
 public:
  float aimSpeed = 5;            // per second: how fast the lean follows the turn
  float glowSize = 0.45f;        // units: the muzzle glow's size just before a shot
  float flashTime = 0.08f;       // s: how long a shot's muzzle flash shows
  float leanWeight = 1.0f;       // share of the turn toward the hit zone the upper body takes
  // Half the sides of the part of the hit zone a shot is aimed at, a new point for every shot,
  // so that a blade held still meets only some of them.
  engine::Vector2 aimScatter{0.45f, 0.4f};

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> spine;        // the upper body that leans
  engine::Ref<engine::GameObject> muzzle;       // the weapon's object
  engine::Ref<engine::GameObject> muzzleGlow;   // shown while it holds the turn
  engine::Ref<engine::GameObject> muzzleFlash;  // shown for flashTime after each shot

  static void Describe(engine::Contract<ShooterAim>& c) {
    c.Field("aimSpeed", &ShooterAim::aimSpeed, {0.1, 100}, "per second", "how fast a shooter leans into its aim")
        .Field("glowSize", &ShooterAim::glowSize, {0, 5}, "units", "the muzzle glow just before a shot")
        .Field("flashTime", &ShooterAim::flashTime, {0, 1}, "s", "how long a shot's muzzle flash shows")
        .Field("leanWeight", &ShooterAim::leanWeight, {0, 1}, "", "share of the turn toward the player the upper body takes")
        .Field("aimScatter", &ShooterAim::aimScatter, {0, 5}, "units",
               "half the width and height of the part of the hit zone shots are aimed at, a point drawn per shot");
  }

  // Where the next shot is aimed: a point drawn in the middle of the player's hit zone (above
  // the player without one).
  engine::Vector3 Target() const;
  float weight() const { return aim; }

  void Start() override;
  void OnDestroy() override;
  void LateTick() override;

 private:
  void OnShot(Shooter* shooter);
  void DrawAimPoint();

  engine::Ref<Shooter> shooter;                // on the same object
  engine::Ref<engine::GameObject> hitZone;     // the player's, found once
  float aim = 0;                               // 0 at ease, 1 aiming
  float flashLeft = 0;
  engine::Vector2 aimPoint{0, 0};              // the next shot's point, from the zone's middle
  bool hadTurn = false;
};
