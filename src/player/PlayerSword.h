#pragma once
// The sword pose: a virtual joystick in the sword's own vertical plane while a finger is down,
// and, at each touch end, the attack pattern at the head of the bullet sequence turned into
// target rotations (the pattern is consumed). No pause check anywhere, as the pose is the
// player's own.
#include <memory>
#include <vector>

#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "src/input/InputBehaviour.h"
#include "src/player/ICharacterControllerInterface.h"
#include "src/projectiles/AttackCoordinates.h"

class PlayerSword : public InputBehaviour {
 public:
  engine::Ref<engine::Component> characterControllerObject;  // viewed as ICharacterControllerInterface
  std::shared_ptr<const AttackCoordinates> coord;            // the pattern consumed at the last touch end
  float speed = 8;  // share of the turn toward the next target rotation per second
  std::vector<engine::Quaternion> targetRot;

 private:
  engine::RoutineHandle rotationRoutine;

 public:
  float maxX = 0, minX = 0, minZ = 0, maxZ = 0;  // not read
  engine::Vector2 direction{0, 0};
  engine::Vector3 startPos{0, 0, 0};
  engine::Vector3 currentPos{0, 0, 0};
  engine::Vector3 offset{0, 0, 0};  // not read
  engine::Vector3 moveDirection{0, 0, 0};
  engine::Vector2 initialTouchLoc{0, 0}, lastTouchLoc{0, 0};  // not read
  engine::Vector3 targetPos{0, 0, 0};                         // not read
  float inputRange = 20;  // pixels
  bool isTouching = false;
  int index = 0;  // target rotations reached by the rotation routine

  using InputBehaviour::TouchBegan;
  using InputBehaviour::TouchEnd;
  void TouchBegan(const engine::Touch& touch) override;
  void TouchStationary(const engine::Touch& touch) override;
  void TouchesMoved(const engine::Touch& touch) override;
  void TouchEnd(const engine::Touch& touch) override;

  // Turns the sword through targetRot (restarting a turn in progress). Nothing in the game
  // calls it; an animation event may.
  void InvokeRotation();
  bool rotating() const { return static_cast<bool>(rotationRoutine); }

  static void Describe(engine::Contract<PlayerSword>& c) {
    c.Field("speed", &PlayerSword::speed, {0, 1000}, "per second", "share of the turn toward the next target per second");
  }

  void Start() override;
  void Tick() override;

 private:
  ICharacterControllerInterface* m_movementController() const {
    return dynamic_cast<ICharacterControllerInterface*>(characterControllerObject.get());
  }
  void UpdateDirection(const engine::Touch& touch);
  engine::Routine Co_StartRotation();
};
