#pragma once
// What the game manager and the level loader need of the checkpoint spawner.
class ISpawnerInterface {
 public:
  virtual ~ISpawnerInterface() = default;
  virtual void Spawn() = 0;
  virtual void FetchSpawnPoints() = 0;
};
