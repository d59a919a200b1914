#pragma once
// What every concrete enemy kind declares for itself: its tuning copies, its own static player
// reference, the four state objects, its body parts, the death callback, and the standard
// answers to the base properties. Kind is the concrete class, so each kind has its own Player.
#include <memory>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/enemies/NPCStates.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/DamageComponent.h"

// The type name of a state object, as the kinds show it in currentStateName.
std::string StateTypeName(const INPCState* state);

// Shared steps, kept out of the template so that every kind runs the same code.
namespace enemy_steps {
struct Parts {
  engine::Ref<engine::NavMeshAgent>* agent;
  engine::Ref<engine::Collider>* collider;
  engine::Ref<engine::Rigidbody>* rigidBody;
  engine::Ref<DamageComponent>* damageComponent;
};
// Fetches the agent, collider, rigid body and the first damage component on the enemy or its children.
void FetchParts(engine::Component& self, const Parts& parts);
// The common death steps after isEnemyDead is set: OnDie, agent and collider off, gravity on.
void Die(engine::Action<>& onDie, const Parts& parts);
// Zeroes the body's velocities.
void StopBody(engine::Rigidbody* body);
// Seized by the force hand: the fall clip, the weapon and the agent off (each when there is one).
void StopForTheHand(IAnimatorInterface* animator, Weapon* weapon, engine::NavMeshAgent* agent);
// The speed of the animator behind an enemy's animation component, when it has one.
void SetAnimatorSpeed(IAnimatorInterface* animator, float speed);
}  // namespace enemy_steps

template <class Kind>
class EnemyKind : public EnemyBehaviour, public INPCInterface, public IDeathInterface {
 public:
  static engine::Ref<engine::GameObject> Player;

  EnemyData enemyData;
  engine::Ref<Weapon> weapon;
  engine::Ref<engine::Component> playerObject;  // viewed as ICharacterInterface
  engine::Vector3 m_targetOffset{0, 0, 0};
  engine::Ref<engine::Component> animatorObject;  // must implement IAnimatorInterface
  INPCState* currentState = nullptr;
  std::string currentStateName;
  float detectRange = 0, attackRange = 0, attackWaitTime = 0, rotationSpeed = 0;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Collider> m_collider;
  bool isEnemyDead = false;
  engine::Action<> OnDie;
  engine::Ref<engine::Rigidbody> rigidBody;
  bool isPaused = false;
  engine::Ref<DamageComponent> damageComponent;

  // --- base properties, answered from the kind's own fields ---
  float DetectRange() const override { return detectRange; }
  void SetDetectRange(float v) override { detectRange = v; }
  float AttackRange() const override { return attackRange; }
  void SetAttackRange(float v) override { attackRange = v; }
  float AttackWaitTime() const override { return attackWaitTime; }
  void SetAttackWaitTime(float v) override { attackWaitTime = v; }
  float RotationSpeed() const override { return rotationSpeed; }
  void SetRotationSpeed(float v) override { rotationSpeed = v; }
  engine::GameObject* TargetObject() const override { return Player.get(); }
  engine::GameObject* EnemyObject() const override { return &const_cast<EnemyKind*>(this)->gameObject(); }
  engine::NavMeshAgent* Agent() const override { return agent.get(); }
  Weapon* WeaponObject() const override { return weapon.get(); }
  INPCState* ChaseState() const override { return chaseState.get(); }
  INPCState* AttackState() const override { return attackState.get(); }
  INPCState* DeatState() const override { return deadState.get(); }
  INPCState* IdleState() const override { return idleState.get(); }
  IAnimatorInterface* AnimatorInterface() const override { return m_animatorController(); }
  engine::Vector3 TargetOffset() const override { return m_targetOffset; }
  const EnemyData* EnemyDataObject() const override { return &enemyData; }
  bool Pause() const override { return isPaused; }
  void SetPause(bool value) override { isPaused = value; }

  // --- INPCInterface ---
  ICharacterInterface* TargetCharacterInterface() const override {
    return dynamic_cast<ICharacterInterface*>(playerObject.get());
  }
  void SetTargetCharacterInterface(ICharacterInterface* value) override {
    playerObject = dynamic_cast<engine::Component*>(value);
  }
  engine::GameObject* Target() const override { return Player.get(); }
  void Attack() override {}
  void Chase() override {}
  void CheckForOpponent() override {}
  void RotateTowardsTarget() override {}

 protected:
  IAnimatorInterface* m_animatorController() const { return dynamic_cast<IAnimatorInterface*>(animatorObject.get()); }

  // Start-up shared by every kind; kinds insert their own steps around it.
  void InitialiseEnemy() {
    detectRange = enemyData.detectionRange;
    attackRange = enemyData.attackRange;
    attackWaitTime = enemyData.attackWaitTime;
    m_targetOffset = enemyData.targetOffset;
    rotationSpeed = enemyData.rotationSpeed;
    playerObject = nullptr;
    if (engine::GameObject* p = Player.get())
      playerObject = dynamic_cast<engine::Component*>(p->GetComponent<ICharacterInterface>());
    chaseState->GetEnemy(this);
    deadState->GetEnemy(this);
    attackState->GetEnemy(this);
    currentState = idleState.get();
    enemy_steps::FetchParts(*this, parts());
  }

  // Common death steps; the caller has already decided to die.
  void RunDeathSteps() {
    isEnemyDead = true;
    enemy_steps::Die(OnDie, parts());
  }

  // One step of the state machine, for the kinds that walk.
  void RunStateMachine() {
    enemy_steps::StopBody(rigidBody.get());
    currentState = currentState->DoState(this);
    currentStateName = StateTypeName(currentState);
  }

 private:
  enemy_steps::Parts parts() { return {&agent, &m_collider, &rigidBody, &damageComponent}; }

  std::unique_ptr<INPCChaseState> chaseState = std::make_unique<INPCChaseState>();
  std::unique_ptr<INPCDeadState> deadState = std::make_unique<INPCDeadState>();
  std::unique_ptr<INPCAttackState> attackState = std::make_unique<INPCAttackState>();
  std::unique_ptr<INPCIdle> idleState = std::make_unique<INPCIdle>();
};

template <class Kind>
engine::Ref<engine::GameObject> EnemyKind<Kind>::Player;
