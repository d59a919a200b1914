#pragma once
// The player's body: a virtual joystick relative to where the finger first touched walks it
// inside its rectangle while a finger is down; touches reload and fire its weapons; enemies
// kill it through ICharacterInterface; it dances when the level is won.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "src/enemies/EnemyInterfaces.h"
#include "src/input/CharacterBehaviour.h"
#include "src/player/BoundsData.h"
#include "src/player/ICharacterControllerInterface.h"
#include "src/player/PlayerData.h"
#include "src/projectiles/Weapon.h"

class PlayerCharacter : public CharacterBehaviour, public ICharacterInterface {
 public:
  PlayerData playerData;
  BoundsData boundsData;
  engine::Ref<engine::Component> characterControllerObject;  // viewed as ICharacterControllerInterface
  engine::Ref<engine::Component> animatorObject;             // viewed as IAnimatorInterface
  std::vector<engine::Ref<Weapon>> weapon;
  engine::Vector2 initialTouchLoc{0, 0};  // screen pixels
  engine::Vector2 lastTouchLoc{0, 0};     // not read
  engine::Vector3 targetPos{0, 0, 0};     // not read for movement
  engine::Vector3 offset{0, 0, 0};        // not read
  engine::Vector2 direction{0, 0};        // unit walking direction on screen (x right, y up)
  engine::Vector3 startPos{0, 0, 0};      // touch start in pixels, z = 0
  engine::Vector3 currentPos{0, 0, 0};    // clamped current touch point
  engine::Vector3 moveDirection{0, 0, 0};
  float maxX = 0, minX = 0, minZ = 0, maxZ = 0;
  float ypos = -0.5f;  // not read
  engine::Quaternion startrot{0, 0, 0, 0};  // not read
  float inputRange = 2;  // pixels: longest joystick offset
  engine::Vector3 currentPlayerPosition{0, 0, 0}, previousPlayerPosition{0, 0, 0};  // not read
  engine::Ref<engine::GameObject> Body;         // not read
  engine::Ref<engine::GameObject> LockedEnemy;  // not read
  float m_aimSpeed = 0;                         // not read
  bool isTouching = false;
  bool isAiming = false;  // not read
  bool isAlive = true;
  bool isPaused = true;
  engine::Vector3 clampedPos{0, 0, 0};

  // --- CharacterBehaviour ---
  bool Pause() const override { return isPaused; }
  void SetPause(bool value) override { isPaused = value; }
  using CharacterBehaviour::KillCharacter;
  void KillCharacter() override { Kill(); }

  // --- InputBehaviour ---
  using InputBehaviour::TouchBegan;
  using InputBehaviour::TouchEnd;
  using InputBehaviour::UpdateNullTouch;
  void TouchBegan(const engine::Touch& touch) override;
  void TouchStationary(const engine::Touch& touch) override;
  void TouchesMoved(const engine::Touch& touch) override;
  void TouchEnd(const engine::Touch& touch) override;
  void UpdateNullTouch(engine::Vector3 m_targetPos) override { targetPos = m_targetPos; }

  // --- ICharacterInterface ---
  // Dies once: the die animation, weapons off, and the level's failure.
  void Kill() override;
  bool IsAlive() const override { return isAlive; }

  // Handler of the game manager's WinAction.
  void Dance();
  // Hands playerData's speed and gravity to the movement controller. Nothing calls it, so the
  // controller runs with its own values.
  void Boot();

  void Start() override;
  void Tick() override;

 private:
  ICharacterControllerInterface* m_movementController() const {
    return dynamic_cast<ICharacterControllerInterface*>(characterControllerObject.get());
  }
  IAnimatorInterface* m_animatorController() const { return dynamic_cast<IAnimatorInterface*>(animatorObject.get()); }

  void Move();
  void DisabelWeapon();
  // The joystick step shared by moved and stationary touches.
  void UpdateDirection(const engine::Touch& touch);
  // Selects the animation state and traces a change of it.
  void Select(AnimState state);
  void TraceEvent(const char* event);

  AnimState m_tracedState{};  // the state last traced; none at first
};
