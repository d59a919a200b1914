/*
 * Steers the sword pose from touches and turns attack patterns into rotations. While a finger is
 * down, Tick hands the joystick direction to the movement controller every frame. TouchEnd
 * converts the current pattern's Euler angles into targetRot, and InvokeRotation starts a
 * coroutine that turns through whatever targetRot then holds.
 */
#include "src/player/PlayerSword.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/input/InputSystem.h"
#include "src/player/RelativeJoystick.h"
#include "src/projectiles/BulletSequenceManager.h"

using namespace engine;

namespace {

// A target counts as reached within this angle.
constexpr float kReachedDegrees = 0.5f;

}  // namespace

void PlayerSword::Start() {
  if (InputSystem* input = InputSystem::instance) input->SuscribeBehaviour(this);
}

void PlayerSword::TouchBegan(const Touch& touch) {
  initialTouchLoc = lastTouchLoc = touch.position;
  targetPos = transform().position();
  startPos = Vector3(touch.position.x, touch.position.y, 0);
  isTouching = true;
}

void PlayerSword::UpdateDirection(const Touch& touch) {
  const JoystickReading r = ReadJoystick(startPos, touch.position, inputRange);
  currentPos = r.currentPos;
  direction = r.direction;
}

void PlayerSword::TouchesMoved(const Touch& touch) { UpdateDirection(touch); }

void PlayerSword::TouchStationary(const Touch& touch) {
  if (RestsNearStart(startPos, touch.position)) UpdateDirection(touch);
}

void PlayerSword::TouchEnd(const Touch& touch) {
  (void)touch;
  BulletSequenceManager* sequence = BulletSequenceManager::instance;
  coord = sequence ? sequence->CurrentCoord() : nullptr;
  // Without a pattern targetRot keeps its earlier targets, so a later InvokeRotation would turn
  // through those again.
  if (coord) {
    targetRot.assign(coord->targetEulerRot.size(), Quaternion(1, 0, 0, 0));
    Debug::Log("Rot me");
    for (size_t i = 0; i < targetRot.size(); ++i) targetRot[i] = Euler(coord->targetEulerRot[i]);
    // coord shares ownership of the pattern, so it stays valid after the sequence drops it.
    sequence->RemoveAttackInfo(coord.get());
  } else {
    Debug::Log("null");
  }
  isTouching = false;
}

void PlayerSword::Tick() {
  if (!isTouching) return;
  // A MoveController eases its position toward this vector, so passing the present z keeps the
  // sword at its depth.
  moveDirection = Vector3(direction.x, direction.y, transform().position().z);
  if (ICharacterControllerInterface* c = m_movementController()) c->Move(moveDirection);
}

void PlayerSword::InvokeRotation() {
  StopRoutine(rotationRoutine);
  rotationRoutine = StartRoutine(Co_StartRotation());
}

// One step a frame toward the next target; a target within half a degree is reached, snapped
// onto and counted, and the next one starts on the following frame.
Routine PlayerSword::Co_StartRotation() {
  Debug::Log("<color=red> targetRot Length</color>" + std::to_string(targetRot.size()));
  index = 0;
  // Copied because TouchEnd may reassign targetRot while the routine is suspended, which would
  // invalidate the loop's iterators.
  const std::vector<Quaternion> targets = targetRot;
  for (const Quaternion& target : targets) {
    Transform& t = transform();
    while (Angle(t.localRotation(), target) > kReachedDegrees) {
      // At speed 8 a 0.02 s frame turns 0.16 of the remaining angle, so 90 degrees becomes 75.6.
      // Steps shrink with the angle, hence the threshold and the snap below.
      t.SetLocalRotation(Slerp(t.localRotation(), target, std::clamp(speed * Time::deltaTime(), 0.0f, 1.0f)));
      co_await NextFrame();
    }
    t.SetLocalRotation(target);
    ++index;
    co_await NextFrame();
  }
  // rotating() tests this handle, so it is emptied once the last target is done.
  rotationRoutine = {};
}
