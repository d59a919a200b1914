#pragma once
// The four enemy templates as still figures that die through Kill(), named by their path: the
// checkpoints' bookkeeping is tested without any kind's fighting.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "src/enemies/EnemyKind.h"
#include "src/game/GameManager.h"
#include "src/game/ICheckPointInterface.h"

// An enemy that only waits to be killed: registered with the game manager like every kind,
// counted by its checkpoint once, gone at the end of the frame it dies in.
class StillEnemy : public EnemyKind<StillEnemy> {
 public:
  void Start() override {
    InitialiseEnemy();
    if (GameManager* gm = GameManager::instance) gm->SuscribeBehaviour(this);
  }
  void InitDeathEvent(ICheckPointInterface* checkPoint) override {
    if (checkPoint) OnDie.Add(checkPoint, &ICheckPointInterface::CountDeath);
  }
  void Kill() override {
    if (isEnemyDead) return;
    RunDeathSteps();
    Destroy(&gameObject());
  }
  void KillCharacter(float, engine::Vector3) override { Kill(); }
};

inline void RegisterStillEnemies(engine::World& w, std::vector<std::string> paths = {"Shooter", "ShooterOnBox",
                                                                                     "Runner", "SaberBoss"}) {
  for (const std::string& path : paths)
    w.resources().RegisterTemplate(path, [path](engine::World& world) {
      engine::GameObject* go = world.CreateObject(path);
      go->AddComponent<StillEnemy>();
      return go;
    });
}

// Every still enemy of the world in creation order.
inline std::vector<StillEnemy*> StillEnemiesInOrder(engine::World& w) {
  std::vector<StillEnemy*> v = w.FindObjectsOfType<StillEnemy>();
  return {v.rbegin(), v.rend()};
}
