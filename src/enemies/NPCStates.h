#pragma once
// The four states of the walking enemies' machine. Each enemy allocates its four once, with
// itself; a transition only swaps the current state pointer.
#include "engine/math/Vector.h"
#include "src/enemies/EnemyInterfaces.h"

class INPCIdle : public INPCState {
 public:
  void GetEnemy(INPCInterface* enemy) override { _enemy = enemy; }
  INPCState* DoState(EnemyBehaviour* npc) override;

 private:
  INPCInterface* _enemy = nullptr;  // not bound by the kinds: CheckForOpponent is then skipped
};

class INPCChaseState : public INPCState {
 public:
  void GetEnemy(INPCInterface* enemy) override { _enemy = enemy; }
  INPCState* DoState(EnemyBehaviour* npc) override;
  engine::Vector3 destination() const { return _destination; }

 private:
  INPCInterface* _enemy = nullptr;
  engine::Vector3 _destination{0, 0, 0};
};

class INPCAttackState : public INPCState {
 public:
  void GetEnemy(INPCInterface* enemy) override { _enemy = enemy; }
  INPCState* DoState(EnemyBehaviour* npc) override;
  float timer() const { return m_Timer; }

 private:
  INPCInterface* _enemy = nullptr;
  float m_Timer = 0;  // kept when leaving the range: re-entering continues from it
  engine::Vector3 _destination{0, 0, 0};
};

class INPCDeadState : public INPCState {
 public:
  void GetEnemy(INPCInterface* enemy) override { _enemy = enemy; }
  INPCState* DoState(EnemyBehaviour* npc) override;

 private:
  INPCInterface* _enemy = nullptr;
};
