#pragma once
// A character that keeps the throws it receives (KillCharacter's force and direction), for
// tests of what knocks characters about: the fan, the boxing glove.
#include <vector>

#include "engine/math/Vector.h"
#include "src/input/CharacterBehaviour.h"

namespace engine::test {

struct Knocked {
  float force;
  Vector3 direction;
};

struct KnockedCharacter : CharacterBehaviour {
  std::vector<Knocked>* log = nullptr;
  void KillCharacter(float force, Vector3 direction) override { log->push_back({force, direction}); }
};

}  // namespace engine::test
