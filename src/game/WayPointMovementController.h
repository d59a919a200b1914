/*
 * Completed checkpoints drive the walk: FetchWayPoints hooks MoveToPoint to each checkpoint's
 * completion action, and MoveToPoint aims at the entry under index, replaces any running walk
 * routine and then advances index. The list must therefore be fetched before a completion can move
 * the player.
 */
#pragma once
// Carries the player from checkpoint to checkpoint: 1 s after each completion it glides the
// player's object toward the next checkpoint plus an offset, in real time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "src/game/CheckPoint.h"
#include "src/game/IWayPointInterface.h"

class WayPointMovementController : public engine::Component, public IWayPointInterface {
 public:
  static WayPointMovementController* instance;

 private:
  std::vector<engine::Ref<CheckPoint>> checkPointList;

 public:
  int index = 0;

 private:
  // Fixed when a walk starts, so a checkpoint that moves afterwards does not bend the glide.
  engine::Vector3 _destination{0, 0, 0};

 public:
  engine::Vector3 _offset{0, 0, 0};

 private:
  engine::RoutineHandle moveRoutine;

 public:
  // At 5 and a 0.02 s frame the step is a tenth of what remains, so the glide slows as it nears.
  float speed = 5;
  // Only the ended signal depends on this; the glide itself goes on to the exact destination.
  float stoppingDistance = 0.5f;

  void FetchWayPoints() override;
  void MoveToPoint();

  engine::Vector3 destination() const { return _destination; }
  bool walking() const { return moveRoutine.running(); }

  // The authored values (tuning.json "WayPointMovementController").
  static void Describe(engine::Contract<WayPointMovementController>& c) {
    c.Field("_offset", &WayPointMovementController::_offset, {-50, 50}, "units",
            "added to a checkpoint's position to give the walk's destination")
        .Field("speed", &WayPointMovementController::speed, {0.01, 100}, "per second",
               "share of the remaining distance walked per real second")
        .Field("stoppingDistance", &WayPointMovementController::stoppingDistance, {0, 50}, "units",
               "distance within which the walk counts as ended");
  }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Routine Co_MoveToNextDestination();
};
