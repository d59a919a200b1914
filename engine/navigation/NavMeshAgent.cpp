/*
 * Links a component to its agent in the Detour crowd, which is reached through the navigation
 * system and an index. Enabling registers the agent and disabling unregisters it, while the
 * requested destination survives so that it can be taken up again. The queries read the crowd
 * agent's state directly and fall back to the transform or zero when there is none.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

namespace {

const dtCrowdAgent* CrowdAgentOf(const NavigationSystem* system, int index) {
  // The index is negative while the agent is off the mesh, so callers get null and use their
  // fallback.
  if (!system || index < 0 || !system->crowd()) return nullptr;
  return system->crowd()->getAgent(index);
}

}  // namespace

void NavMeshAgent::OnEnable() {
  system_ = &world().System<NavigationSystem>();
  system_->RegisterAgent(this);
}

void NavMeshAgent::OnDisable() {
  // Unregister before clearing system_. The null pointer then makes a second call, as from
  // OnDestroy, skip this step.
  if (system_) system_->UnregisterAgent(this);
  system_ = nullptr;
  arrived_ = false;
  hasTarget_ = false;
}

void NavMeshAgent::OnDestroy() { OnDisable(); }

bool NavMeshAgent::SetDestination(const Vector3& target) {
  // hasTarget_ is part of the test so that repeating a destination whose request failed tries
  // again, while repeating an accepted one does not restart the search.
  const bool same = hasDestination_ && hasTarget_ && Distance(target, destination_) < 1e-3f;
  destination_ = target;
  hasDestination_ = true;
  // The destination is already stored by now, so it is not lost when the agent has no place in the
  // crowd.
  if (!system_ || crowdIndex_ < 0) return false;
  if (!same) system_->RequestDestination(*this);
  return hasTarget_;
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* ag = CrowdAgentOf(system_, crowdIndex_);
  if (!ag || !hasTarget_ || arrived_) return false;
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  const dtCrowdAgent* ag = CrowdAgentOf(system_, crowdIndex_);
  if (!ag || !hasTarget_) return Distance(transform().position(), destination_);
  const Vector3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
  // Without usable corners the straight distance to the projected target stands in for the path
  // length.
  if (arrived_ || pathPending() || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
    return Distance(pos, target_);
  // Along the corners the crowd steers by; past the last one, straight to the path's end.
  float sum = 0.0f;
  // From (0, 0, 0) through corners (3, 0, 0) and (3, 0, 4) the sum is 3 + 4 = 7.
  const float* prev = ag->npos;
  for (int i = 0; i < ag->ncorners; ++i) {
    const float* c = &ag->cornerVerts[i * 3];
    sum += dtVdist(prev, c);
    prev = c;
  }
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) sum += dtVdist(prev, ag->targetPos);
  return sum;
}

Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = CrowdAgentOf(system_, crowdIndex_);
  return ag ? Vector3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vector3(0, 0, 0);
}

bool NavMeshAgent::Warp(const Vector3& position) {
  // The transform moves even when there is no navigation system; PlaceAgent comes afterwards so
  // that it can work from the new position.
  transform().SetPosition(position);
  if (!system_) return false;
  return system_->PlaceAgent(*this);
}

void NavMeshAgent::ResetPath() {
  // Cleared before the early return, so a disabled agent forgets its destination too.
  hasDestination_ = false;
  hasTarget_ = false;
  arrived_ = false;
  if (!system_ || crowdIndex_ < 0 || !system_->crowd()) return;
  system_->crowd()->resetMoveTarget(crowdIndex_);
  dtCrowdAgent* ag = system_->crowd()->getEditableAgent(crowdIndex_);
  // Dropping the target alone would leave the agent braking under its acceleration limit; zero
  // velocities stop it at once.
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
}

}  // namespace engine
