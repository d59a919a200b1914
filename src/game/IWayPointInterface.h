#pragma once
// What the level loader needs of the player's waypoint mover.
class IWayPointInterface {
 public:
  virtual ~IWayPointInterface() = default;
  virtual void FetchWayPoints() = 0;
};
