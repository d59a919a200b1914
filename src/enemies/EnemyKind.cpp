/*
 * Holds the steps that the enemy kinds share outside their template, from naming a state to dying.
 * FetchParts writes through pointers into the kind's own fields and Die reads the same fields
 * later, so fetching has to come first; Die skips a part that was not found.
 */
#include "src/enemies/EnemyKind.h"

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/DamageComponent.h"

using namespace engine;

// A dynamic_cast of null gives null, so a null state falls through to the empty string, while a
// state of another type is named INPCState.
std::string StateTypeName(const INPCState* state) {
  if (dynamic_cast<const INPCIdle*>(state)) return "INPCIdle";
  if (dynamic_cast<const INPCChaseState*>(state)) return "INPCChaseState";
  if (dynamic_cast<const INPCAttackState*>(state)) return "INPCAttackState";
  if (dynamic_cast<const INPCDeadState*>(state)) return "INPCDeadState";
  return state ? "INPCState" : "";
}

namespace enemy_steps {

void FetchParts(Component& self, const Parts& p) {
  *p.agent = self.GetComponent<NavMeshAgent>();
  *p.collider = self.GetComponent<Collider>();
  *p.rigidBody = self.GetComponent<Rigidbody>();
  *p.damageComponent = self.GetComponentInChildren<DamageComponent>(true);
}

void Die(Action<>& onDie, const Parts& p) {
  // Handlers run before the agent and collider are switched off here and before gravity is turned
  // on.
  if (onDie.HasHandlers()) onDie.Invoke();
  if (NavMeshAgent* a = p.agent->get()) a->SetEnabled(false);
  if (Collider* c = p.collider->get()) c->SetEnabled(false);
  if (Rigidbody* b = p.rigidBody->get()) b->SetUseGravity(true);
}

// RunStateMachine calls this before each state step, so leftover velocity is not carried into the
// step.
void StopBody(Rigidbody* body) {
  if (!body) return;
  body->SetVelocity(vec3::zero);
  body->SetAngularVelocity(vec3::zero);
}

void StopForTheHand(IAnimatorInterface* animator, Weapon* weapon, NavMeshAgent* agent) {
  if (animator) animator->SelectAnimState(AnimState::fall);
  if (weapon) weapon->Disable();
  if (agent) agent->SetEnabled(false);
}

void SetAnimatorSpeed(IAnimatorInterface* animator, float speed) {
  // The animation component may be null or have no Animator behind it; either way the speed is
  // left alone.
  if (Animator* a = animator ? animator->Animator() : nullptr) a->speed = speed;
}

}  // namespace enemy_steps
