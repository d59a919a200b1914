/*
 * Decides, one call at a time, whether a walking enemy waits, chases or attacks. Each DoState
 * returns the state to use next, fetched from the enemy itself, so staying put means returning the
 * enemy's pointer for the same state. Distance to the target moves the machine between idle, chase
 * and attack, and a target no longer alive sends chase and attack back to idle.
 */
#include "src/enemies/NPCStates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "src/enemies/EnemyBehaviour.h"

using namespace engine;

namespace {
// Straight-line distance between the target and the enemy; callers check both exist.
float TargetDistance(EnemyBehaviour* npc) {
  return Distance(npc->TargetObject()->transform().position(), npc->EnemyObject()->transform().position());
}
bool HasBoth(EnemyBehaviour* npc) { return npc->TargetObject() && npc->EnemyObject(); }
}  // namespace

INPCState* INPCIdle::DoState(EnemyBehaviour* npc) {
  if (HasBoth(npc) && TargetDistance(npc) < npc->DetectRange()) return npc->ChaseState();
  if (_enemy) _enemy->CheckForOpponent();
  return npc->IdleState();
}

INPCState* INPCChaseState::DoState(EnemyBehaviour* npc) {
  if (!npc->TargetAlive()) return npc->IdleState();
  // Stays in the chase without setting a destination until both objects exist.
  if (!HasBoth(npc)) return npc->ChaseState();
  if (TargetDistance(npc) < npc->AttackRange()) return npc->AttackState();
  _destination = npc->TargetObject()->transform().position() + npc->TargetOffset();
  if (_enemy) {
    if (NavMeshAgent* agent = _enemy->Agent()) agent->SetDestination(_destination);
    _enemy->Chase();
  }
  return npc->ChaseState();
}

INPCState* INPCAttackState::DoState(EnemyBehaviour* npc) {
  if (!npc->TargetAlive()) return npc->IdleState();
  if (HasBoth(npc) && TargetDistance(npc) < npc->AttackRange()) {
    m_Timer += Time::deltaTime();
    // Time in range has to add up to more than AttackWaitTime, so a first arrival does not strike
    // at once.
    if (m_Timer > npc->AttackWaitTime()) {
      m_Timer = 0;
      if (_enemy) {
        _enemy->RotateTowardsTarget();
        _enemy->Attack();
      }
    }
    return npc->AttackState();
  }
  if (NavMeshAgent* agent = npc->Agent()) agent->angularSpeed = 800;
  return npc->ChaseState();
}

INPCState* INPCDeadState::DoState(EnemyBehaviour* npc) {
  // Kill runs at each call, so it has to tolerate repeats.
  npc->Kill();
  return npc->DeatState();
}
