#pragma once
// The interfaces shared across the enemy subsystem.
#include "engine/math/Vector.h"
#include "src/enemies/SaberBossAnimState.h"
#include "src/player/AnimState.h"

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
}  // namespace engine

class EnemyBehaviour;
class INPCInterface;
class IVfxInterface;

// The player character, the force hand and the saber: something that can be killed.
class ICharacterInterface {
 public:
  virtual ~ICharacterInterface() = default;
  virtual void Kill() = 0;
  virtual bool IsAlive() const = 0;
};

// One state of the walking enemies' machine.
class INPCState {
 public:
  virtual ~INPCState() = default;
  virtual void GetEnemy(INPCInterface* enemy) = 0;  // write-only: the enemy the state drives
  // Runs one step for npc and returns the state for the next step.
  virtual INPCState* DoState(EnemyBehaviour* npc) = 0;
};

class INPCInterface {
 public:
  virtual ~INPCInterface() = default;
  virtual ICharacterInterface* TargetCharacterInterface() const = 0;
  virtual void SetTargetCharacterInterface(ICharacterInterface* value) = 0;
  virtual engine::GameObject* Target() const = 0;
  virtual void Attack() = 0;
  virtual void Chase() = 0;
  virtual void CheckForOpponent() = 0;
  virtual void RotateTowardsTarget() = 0;
  virtual engine::NavMeshAgent* Agent() const = 0;
};

class IAnimatorInterface {
 public:
  virtual ~IAnimatorInterface() = default;
  virtual engine::Animator* Animator() const = 0;
  virtual void SelectAnimState(AnimState statePassed) = 0;
  virtual void SelectAnimState(SaberBossAnimState statePassed) = 0;
};

// A marker carried by every enemy kind.
class IDeathInterface {
 public:
  virtual ~IDeathInterface() = default;
};

class IManagerInterface {
 public:
  virtual ~IManagerInterface() = default;
  virtual void TotalBot(int value) = 0;  // write-only
  virtual int GetCurrent() const = 0;
  virtual void UpdateBotCount() = 0;
};

class IEnemyDependencyInterface {
 public:
  virtual ~IEnemyDependencyInterface() = default;
  virtual void ManagerInterface(IManagerInterface* value) = 0;  // write-only
  virtual void VfxInterface(IVfxInterface* value) = 0;          // write-only
};

enum class INPC_DifficultyMode : int { easy = 0, medium = 1, Hard = 2 };

class INPCDifficultyInterface {
 public:
  virtual ~INPCDifficultyInterface() = default;
  virtual INPC_DifficultyMode DifficultyMode() const = 0;
  virtual void SetDifficultyMode(INPC_DifficultyMode mode) = 0;
};
