#pragma once
// On a glove trap's glove: a character it collides with is knocked away through the
// character's kill-with-force operation, along (its x and z from the glove, 2 up). Characters
// that do not take that operation (the player) are unaffected.
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"

class Glove : public engine::Component {
 public:
  static void Describe(engine::Contract<Glove>& c) {
    c.Field("force", &Glove::force, {0, 1000}, "", "the knock: scales the direction the struck body flies along");
  }

  float Force() const { return force; }

  void OnCollisionBegin(const engine::Collision& collision) override;

 private:
  float force = 5;
};
