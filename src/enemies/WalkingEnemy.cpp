/*
 * Holds the steps of the walking enemies that do not depend on the concrete kind, so the
 * WalkingEnemy template can call them for each. They keep no state and work on the objects passed
 * in: joining and leaving the game manager, trace lines, turning, halting and reporting a death.
 */
#include "src/enemies/WalkingEnemy.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "src/game/GameManager.h"
#include "src/projectiles/Bullet.h"
#include "src/presentation/SoundHub.h"

using namespace engine;

namespace walking_steps {

void Register(CharacterBehaviour& self) {
  // The manager ignores a character it already lists, so registering twice leaves one entry.
  if (GameManager* gm = GameManager::instance) gm->SuscribeBehaviour(&self);
}

void Unregister(CharacterBehaviour& self) {
  if (GameManager* gm = GameManager::instance) gm->UnSuscribeBehaviour(&self);
}

std::string_view StateEvent(const INPCState* state) {
  if (dynamic_cast<const INPCChaseState*>(state)) return "chase";
  if (dynamic_cast<const INPCAttackState*>(state)) return "attack";
  if (dynamic_cast<const INPCDeadState*>(state)) return "dead";
  // Any other state, and null, reads as idle.
  return "idle";
}

void Trace(const Component& self, std::string_view type, std::string_view event) {
  engine::Trace& trace = self.world().trace();
  if (!trace.enabled()) return;
  const Vector3 p = self.transform().position();
  trace.Emit("walker", Json{{"enemy", self.name()},
                            {"id", self.gameObject().serial()},
                            {"type", std::string(type)},
                            {"event", std::string(event)},
                            {"position", {p.x, p.y, p.z}}});
}

void RotateTowards(Transform& self, NavMeshAgent* agent, const Vector3& target, float rotationSpeed) {
  if (agent) agent->angularSpeed = 0;
  const Vector3 to = target - self.position();
  if (SqrMagnitude(to) < 1e-12f) return;  // standing on the target: no direction to look along
  // Each call covers a share of the turn that is left, so the turn slows as it closes: speed 5
  // with a 0.02 s step takes a tenth.
  self.SetRotation(Lerp(self.rotation(), LookRotation(to, vec3::up), Time::deltaTime() * rotationSpeed));
}

void Halt(Transform& self, NavMeshAgent& agent, Rigidbody* body) {
  agent.speed = 0;
  // A destination at its own position leaves the agent nowhere to walk.
  agent.SetDestination(self.position());
  if (body) body->SetVelocity(vec3::zero);
}

static KillCause GuessCause(const Component& self) {
  // A projectile the saber turned back kills what it touches; it is still touching.
  if (auto* body = self.GetComponent<Collider>()) {
    const ColliderGeometry g = body->worldGeometry();
    // The sphere reaches the body's ends: radius 0.3 and height 1.8 give 0.9. It is then wider
    // than the body, so a turned-back bullet close beside it counts as well.
    const float radius = std::max(g.worldRadius, g.worldHeight * 0.5f);
    for (Collider* c : Physics::OverlapSphere(g.worldCenter, radius))
      if (auto* bullet = c->GetComponent<Bullet>(); bullet && !bullet->CanDamage()) return KillCause::Deflection;
  }
  return KillCause::Other;
}

void ReportDeath(const Component& self, std::string_view type, KillCause named) {
  // The guess is made only when the killer named no cause. It needs the body's collider, which is
  // why Kill reports before it calls RemoveBody.
  ReportKill(self.gameObject(), type, named != KillCause::Other ? named : GuessCause(self));
  SoundHub::Play(SoundId::RagdollThump, self.transform().position());
}

}  // namespace walking_steps
