#pragma once
// The four enemy templates as standing figures that die through Kill(), named by their path.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "src/enemies/StandInEnemy.h"

inline void RegisterStandInEnemies(engine::World& w, std::vector<std::string> paths = {"Shooter", "ShooterOnBox",
                                                                                       "Runner", "SaberBoss"}) {
  for (const std::string& path : paths)
    w.resources().RegisterTemplate(path, [path](engine::World& world) {
      engine::GameObject* go = world.CreateObject(path);
      go->AddComponent<StandInEnemy>();
      return go;
    });
}

// Every stand-in enemy of the world in creation order.
inline std::vector<StandInEnemy*> StandInsInOrder(engine::World& w) {
  std::vector<StandInEnemy*> v = w.FindObjectsOfType<StandInEnemy>();
  return {v.rbegin(), v.rend()};
}
