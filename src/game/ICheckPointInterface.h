#pragma once

// What an enemy reports its death to: the checkpoint that spawned it.
class ICheckPointInterface {
 public:
  virtual ~ICheckPointInterface() = default;
  virtual void CountDeath() = 0;
};
