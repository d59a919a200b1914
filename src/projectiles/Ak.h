#pragma once
// The rifle: fires a pooled bullet along its forward direction with a random spread, and
// queues a random attack pattern for the player's sword pose with every shot.
#include "engine/core/DataContract.h"
#include "src/projectiles/AttackCoordinates.h"
#include "src/projectiles/Weapon.h"

class Ak : public Weapon {
 public:
  float force = 20;  // speed factor of a shot; not authored
  // Ranges of the random spread added to the muzzle direction's x and y (authored for a
  // 1080-pixel-wide screen; see CalculateXYValues).
  float minXOffset = -0.012f, maxXOffset = 0.012f;
  float minYOffset = -0.006f, maxYOffset = 0.006f;
  bool targetBox = false;  // whether deflections of its bullets may go to a box

  void Attack() override;
  void Reload() override {}
  void Disable() override {}

  // Reads the patterns it may queue, so that no shot reads a file: when the rifle is made, so
  // the frame after a spawn (its Start) reads nothing either.
  void OnCreate() override;

  // The horizontal spread bounds used for the next shot.
  float ShotMinXOffset() const { return m_shotMinXOffset; }
  float ShotMaxXOffset() const { return m_shotMaxXOffset; }

  static void Describe(engine::Contract<Ak>& c);

 private:
  // The screen-width correction of the horizontal spread: a wider screen widens it by the
  // share of width above 1080 pixels. Worked out from the authored bounds each time, so the
  // correction applies once however many shots are fired.
  void CalculateXYValues();

  float m_shotMinXOffset = 0, m_shotMaxXOffset = 0;
  AttackCoordinatesCache m_coordinates;
};
