#pragma once
// Moves its own object toward the point it is given and turns a body to face that direction.
// The point is the walking direction itself taken as a world position, so whatever carries
// this controller is drawn toward the world origin: the scene gives it an object of its own.
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/physics/CapsuleCollider.h"
#include "src/player/ICharacterControllerInterface.h"

class MoveController : public engine::Component, public ICharacterControllerInterface {
 public:
  float speed = 6;        // share of the way to the point per second
  float gravity = 20;     // applied by no step
  float rotateSpeed = 5;  // share of the turn toward the direction per second
  engine::Vector3 moveDirection{0, 0, 0};
  engine::Ref<engine::CapsuleCollider> controller;  // the body's capsule, fetched at start; not used further
  engine::Ref<engine::GameObject> Body;             // the visual body that is turned
  engine::Vector3 pos{0, 0, 0};                     // not read

  float Speed() const override { return speed; }
  void SetSpeed(float value) override { speed = value; }
  float Gravity() const override { return gravity; }
  void SetGravity(float value) override { gravity = value; }
  void Move(engine::Vector3 direction) override;

  void Start() override;

  static void Describe(engine::Contract<MoveController>& c) {
    c.Field("speed", &MoveController::speed, {0, 100}, "per second", "share of the way to the point per second");
    c.Field("gravity", &MoveController::gravity, {0, 100}, "units per second²", "kept for authoring; no step applies it");
    c.Field("rotateSpeed", &MoveController::rotateSpeed, {0, 100}, "per second", "share of the turn per second");
  }
};
