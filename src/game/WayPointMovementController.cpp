#include "src/game/WayPointMovementController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/game/SpawnManager.h"

using namespace engine;

WayPointMovementController* WayPointMovementController::instance = nullptr;

namespace {
// The per-coordinate arrival test: a tenth of a millimetre, or the library's relative tolerance
// far from the origin.
bool CloseEnough(float a, float b) { return std::fabs(a - b) <= 1e-4f || mathf::Approximately(a, b); }
}  // namespace

void WayPointMovementController::OnCreate() {
  if (!instance) instance = this;
  Time::SetTimeScale(1.5f);
}

void WayPointMovementController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void WayPointMovementController::FetchWayPoints() {
  checkPointList.clear();
  for (CheckPoint* cp : CheckPointsInLayingOrder(world())) {
    checkPointList.emplace_back(cp);
    cp->CheckPointCompleteAction.Add(this, &WayPointMovementController::MoveToPoint);
  }
}

void WayPointMovementController::MoveToPoint() {
  if (GameManager::instance && GameManager::instance->InBossBattle) return;
  // No checkpoint at this index (it would be read past the list's end): the player stays
  // where it stands and is not made invincible for a walk that never ends.
  if (index < 0 || index >= static_cast<int>(checkPointList.size())) return;
  if (PlayerManager* pm = PlayerManager::instance) pm->MotionBeganAction.Invoke();
  CheckPoint* cp = checkPointList[static_cast<size_t>(index)].get();
  _destination = (cp ? cp->transform().position() : transform().position()) + _offset;
  if (moveRoutine) StopRoutine(moveRoutine);
  moveRoutine = StartRoutine(Co_MoveToNextDestination());
  if (world().trace().enabled())
    world().trace().Emit("walk", Json{{"event", "began"}, {"destination", {_destination.x, _destination.y, _destination.z}}});
  ++index;
}

Routine WayPointMovementController::Co_MoveToNextDestination() {
  auto raiseEnded = [] {
    PlayerManager* pm = PlayerManager::instance;
    if (pm && pm->MotionEndedAction.HasHandlers()) pm->MotionEndedAction.Invoke();
  };
  bool endRaised = false;
  co_await WaitForSeconds(1.0f);
  for (;;) {
    Vector3 pos = transform().position();
    // Exact: the library's vector tolerance is looser than the per-coordinate one near 10 units,
    // so the walk could stop short of the snap and, with stopping distance 0, never end.
    if (pos == _destination) {
      // A walk that began where it ends never came within stopping distance on the way: it
      // must still end the invincibility its start began.
      if (!endRaised) raiseEnded();
      if (world().trace().enabled())
        world().trace().Emit("walk", Json{{"event", "arrived"}, {"position", {pos.x, pos.y, pos.z}}});
      co_return;
    }
    const float t = mathf::Clamp01(Time::unscaledDeltaTime() * speed);
    const Vector3 next = pos + (_destination - pos) * t;
    // Snapped when close, or when the step no longer moves the position at all: far from the
    // origin, or with a small step (slow speed, short frames), a float glide stalls further off
    // than any fixed tolerance, and it would never arrive.
    if ((CloseEnough(pos.x, _destination.x) && CloseEnough(pos.y, _destination.y) &&
         CloseEnough(pos.z, _destination.z)) ||
        (t > 0 && next == pos)) {
      pos = _destination;
    } else {
      pos = next;
    }
    transform().SetPosition(pos);
    if (Distance(pos, _destination) <= stoppingDistance) {
      raiseEnded();
      endRaised = true;
    }
    co_await NextFrame();
  }
}
