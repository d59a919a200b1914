#pragma once
// What the two walking kinds, Enemy and BossEnemy, share: they stand idle until the player
// comes within detection range, walk after it over the navigation mesh, and strike once it is
// within attack range, on the state machine of NPCStates.h, one step per physics step. Kind is
// the concrete class; it says how it strikes and how its body goes after death.
//
// Trace: {"kind":"walker","enemy":NAME,"id":SERIAL,"type":"Enemy"|"BossEnemy","event":E,
// "position":[x,y,z]}, E "idle", "chase" or "attack" when the machine enters that state and
// "strike" at every strike; the death is the kind's `kill` line (KillReport.h).
#include "engine/core/Log.h"
#include "src/enemies/EnemyKind.h"
#include "src/enemies/KillReport.h"
#include "src/game/ICheckPointInterface.h"

namespace walking_steps {
// Registers with the game manager (before the first frame) / leaves it (when disabled).
void Register(CharacterBehaviour& self);
void Unregister(CharacterBehaviour& self);
// The walker line for a state entered or a strike.
void Trace(const engine::Component& self, std::string_view type, std::string_view event);
std::string_view StateEvent(const INPCState* state);
// Turns the whole body toward the player, nlerp by the frame time x rotationSpeed; the
// agent's own turning is stopped (angular speed 0) so that it does not fight the turn.
void RotateTowards(engine::Transform& self, engine::NavMeshAgent* agent, const engine::Vector3& target,
                   float rotationSpeed);
// Releasing the enemy: it stands where it is; its agent's speed stays 0 (nothing restores it).
void Halt(engine::Transform& self, engine::NavMeshAgent& agent, engine::Rigidbody* body);
// The death's kill line and thump. The cause is the killer's (EnemyBehaviour::killCause); when
// it named none, a deflected projectile touching the body, or else unknown.
void ReportDeath(const engine::Component& self, std::string_view type, KillCause named);
}  // namespace walking_steps

template <class Kind>
class WalkingEnemy : public EnemyKind<Kind> {
  using Base = EnemyKind<Kind>;

 public:
  // --- lifecycle ---
  void Start() override {
    this->InitialiseEnemy();
    walking_steps::Register(*this);
  }
  void OnDisable() override { walking_steps::Unregister(*this); }
  void PhysicsTick() override {
    if (this->isPaused || this->isEnemyDead) return;
    const INPCState* before = this->currentState;
    this->RunStateMachine();
    if (this->currentState != before) walking_steps::Trace(*this, Kind::kType, walking_steps::StateEvent(this->currentState));
  }

  // --- what it is doing, for readers from outside (an autoplayer, the tests) ---
  bool isChasing() const { return this->currentState == this->ChaseState(); }
  // In the attack state: within attack range, striking every attackWaitTime.
  bool isStriking() const { return this->currentState == this->AttackState(); }
  engine::Vector3 position() const { return this->transform().position(); }

  // --- what the player is ---
  bool IsPlayerAlive() const {
    ICharacterInterface* player = this->TargetCharacterInterface();
    return player && player->IsAlive();
  }
  bool TargetAlive() const override { return IsPlayerAlive(); }

  // --- what the states ask ---
  void CheckForOpponent() override { Select(AnimState::idle); }
  void Chase() override { Select(AnimState::walk); }
  void RotateTowardsTarget() override {
    engine::GameObject* player = Base::Player.get();
    if (!player) return;
    walking_steps::RotateTowards(this->transform(), this->agent.get(), player->transform().position(),
                                 this->rotationSpeed);
  }
  void Attack() override {
    Select(AnimState::attack);
    walking_steps::Trace(*this, Kind::kType, "strike");
    static_cast<Kind*>(this)->Strike();
  }

  // The game manager's release: the enemy stands idle where it is.
  void DisableComponents() override {
    engine::NavMeshAgent* a = this->agent.get();
    if (!a) return;
    engine::Debug::Log("ffff");
    Select(AnimState::idle);
    walking_steps::Halt(this->transform(), *a, this->rigidBody.get());
  }

  void Kill() override {
    if (this->isEnemyDead) return;
    walking_steps::ReportDeath(*this, Kind::kType, this->killCause);
    this->RunDeathSteps();
    Select(AnimState::fall);
    static_cast<Kind*>(this)->RemoveBody();
    if (DamageComponent* damage = this->damageComponent.get()) damage->ShowDamage();
  }

  void InitDeathEvent(ICheckPointInterface* checkPoint) override {
    if (checkPoint) this->OnDie.Add(checkPoint, &ICheckPointInterface::CountDeath);
  }

 protected:
  void Select(AnimState state) {
    if (IAnimatorInterface* animator = this->m_animatorController()) animator->SelectAnimState(state);
  }
};
