#pragma once
// Base of every enemy kind: a character the game manager can pause and the force hand can
// throw, driven by the rest of the game only through these properties and operations.
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/math/Vector.h"
#include "src/enemies/EnemyData.h"
#include "src/enemies/EnemyInterfaces.h"
#include "src/enemies/KillReport.h"
#include "src/input/CharacterBehaviour.h"
#include "src/projectiles/Weapon.h"

class ICheckPointInterface;

class EnemyBehaviour : public CharacterBehaviour {
 public:
  // --- ranges and rates ---
  virtual float DetectRange() const { return m_detectRange; }
  virtual void SetDetectRange(float v) { m_detectRange = v; }
  virtual float AttackRange() const { return m_attackRange; }
  virtual void SetAttackRange(float v) { m_attackRange = v; }
  virtual float AttackWaitTime() const { return m_attackWaitTime; }
  virtual void SetAttackWaitTime(float v) { m_attackWaitTime = v; }
  virtual float RotationSpeed() const { return m_rotationSpeed; }
  virtual void SetRotationSpeed(float v) { m_rotationSpeed = v; }

  // --- what it is made of ---
  virtual engine::GameObject* TargetObject() const { return m_targetObject.get(); }
  virtual engine::GameObject* EnemyObject() const { return m_enemyObject.get(); }
  virtual engine::NavMeshAgent* Agent() const { return m_agent.get(); }
  virtual Weapon* WeaponObject() const { return m_weaponObject.get(); }

  // --- the four state objects ---
  virtual INPCState* ChaseState() const { return m_chaseState; }
  virtual INPCState* AttackState() const { return m_attackState; }
  virtual INPCState* DeatState() const { return m_deatState; }
  virtual INPCState* IdleState() const { return m_idleState; }

  virtual bool TargetAlive() const { return m_targetAlive; }
  virtual IAnimatorInterface* AnimatorInterface() const { return m_animatorInterface; }

  virtual void Kill() {}

  virtual engine::Vector3 TargetOffset() const { return m_targetOffset; }
  virtual void SetTargetOffset(engine::Vector3 v) { m_targetOffset = v; }
  virtual float Speed() const { return m_speed; }
  virtual void SetSpeed(float v) { m_speed = v; }
  virtual const EnemyData* EnemyDataObject() const { return m_enemyDataObject; }

  virtual void InitDeathEvent(ICheckPointInterface* checkPoint) { (void)checkPoint; }

  // Disables the agent returned by Agent().
  virtual void DisableNavmeshAgent();
  virtual void DisableShooting() {}
  virtual void EnableShooting() {}

  // What its death is reported as (KillReport.h): a killer that knows names it just before it
  // kills (a deflected projectile, a glove, the thrown saber, the force hand); left Other, the kind names its own.
  KillCause killCause = KillCause::Other;

 protected:
  EnemyBehaviour() = default;

 private:
  // Plain storage behind the properties; the kinds answer most of them from their own fields.
  float m_detectRange = 0, m_attackRange = 0, m_attackWaitTime = 0, m_rotationSpeed = 0;
  engine::Ref<engine::GameObject> m_targetObject, m_enemyObject;
  engine::Ref<engine::NavMeshAgent> m_agent;
  engine::Ref<Weapon> m_weaponObject;
  INPCState* m_chaseState = nullptr;
  INPCState* m_attackState = nullptr;
  INPCState* m_deatState = nullptr;
  INPCState* m_idleState = nullptr;
  bool m_targetAlive = false;
  IAnimatorInterface* m_animatorInterface = nullptr;
  engine::Vector3 m_targetOffset{0, 0, 0};
  float m_speed = 0;
  const EnemyData* m_enemyDataObject = nullptr;
};
