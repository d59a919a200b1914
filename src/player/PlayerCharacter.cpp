/*
 * Turns touch callbacks into walking, animation states and weapon calls. TouchBegan fixes the
 * joystick's origin and sets isTouching, moved and resting touches refresh direction, and Tick
 * walks with the latest direction until TouchEnd clears the flag. isPaused starts true and gates
 * both the touch handlers and the walking, so the body stays put until SetPause(false). State
 * changes go through Select, which drives the animator and the trace together.
 */
#include "src/player/PlayerCharacter.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "src/game/GameManager.h"
#include "src/input/InputSystem.h"
#include "src/player/RelativeJoystick.h"
#include "src/presentation/CameraFollow.h"
#include "src/presentation/VFXManager.h"

using namespace engine;

namespace {

const char* StateName(AnimState s) {
  switch (s) {
    case AnimState::idle: return "idle";
    case AnimState::walk: return "walk";
    case AnimState::die: return "die";
    case AnimState::dance: return "dance";
    case AnimState::fall: return "fall";
    case AnimState::attack: return "attack";
  }
  return "";
}

}  // namespace

void PlayerCharacter::Start() {
  if (InputSystem* input = InputSystem::instance) input->SuscribeBehaviour(this);
  if (GameManager* gm = GameManager::instance) {
    gm->SuscribeBehaviour(this);
    gm->WinAction.Add(this, &PlayerCharacter::Dance);
  }
  Select(AnimState::idle);
  // Move clamps against these copies, so changing boundsData after Start has no effect. Each
  // minimum must not exceed its maximum, as std::clamp requires.
  minX = boundsData.MinX;
  maxX = boundsData.MaxX;
  minZ = boundsData.MinZ;
  maxZ = boundsData.MaxZ;
}

void PlayerCharacter::Boot() {
  targetPos = transform().position();
  if (ICharacterControllerInterface* c = m_movementController()) {
    c->SetSpeed(playerData.speed);
    c->SetGravity(playerData.gravity);
  }
}

void PlayerCharacter::Tick() {
  // Checked ahead of the pause gate, so W kills even while paused; holding it acts once, because
  // Kill returns when isAlive is false.
  if (Input::GetKey(Key::W)) Kill();
  if (!isPaused && isTouching) {
    Move();
    Select(AnimState::walk);
  }
}

void PlayerCharacter::Move() {
  // Screen up becomes world +z: a direction of (0.6, 0.8) walks along (0.6, 0, 0.8).
  moveDirection = Vector3(direction.x, 0, direction.y);
  if (ICharacterControllerInterface* c = m_movementController()) c->Move(moveDirection);
  // Read after the controller has run, so a step that carries this object past the rectangle is
  // pulled back in the same frame: with maxX 4, an x of 4.3 becomes 4.
  Vector3 p = transform().position();
  p.x = std::clamp(p.x, minX, maxX);
  p.z = std::clamp(p.z, minZ, maxZ);
  clampedPos = p;
  transform().SetPosition(p);
}

void PlayerCharacter::TouchBegan(const Touch& touch) {
  if (isPaused) return;
  isTouching = true;
  initialTouchLoc = lastTouchLoc = touch.position;
  targetPos = transform().position();
  startPos = Vector3(touch.position.x, touch.position.y, 0);
  TraceEvent("reload");
  // The test reads i before decrementing it, so three weapons are visited as 2, 1, 0 and the
  // unsigned index never wraps inside the body.
  for (size_t i = weapon.size(); i-- > 0;)
    if (Weapon* w = weapon[i].get()) w->Reload();
  Select(AnimState::idle);
}

void PlayerCharacter::UpdateDirection(const Touch& touch) {
  const JoystickReading r = ReadJoystick(startPos, touch.position, inputRange);
  currentPos = r.currentPos;
  direction = r.direction;
}

void PlayerCharacter::TouchesMoved(const Touch& touch) {
  if (isPaused) return;
  UpdateDirection(touch);
}

void PlayerCharacter::TouchStationary(const Touch& touch) {
  if (isPaused) return;
  if (RestsNearStart(startPos, touch.position)) UpdateDirection(touch);
}

void PlayerCharacter::TouchEnd(const Touch& touch) {
  (void)touch;
  if (isPaused) return;
  isTouching = false;
  Select(AnimState::idle);
  TraceEvent("fire");
  for (size_t i = weapon.size(); i-- > 0;)
    if (Weapon* w = weapon[i].get()) w->Attack();
}

void PlayerCharacter::Kill() {
  if (!isAlive) return;
  Select(AnimState::die);
  DisabelWeapon();
  isAlive = false;
  // Raised last, so fail handlers already find the weapons off and isAlive false, and a Kill from
  // one of them returns at once.
  if (GameManager* gm = GameManager::instance) gm->InvokeFailAction();
}

void PlayerCharacter::DisabelWeapon() {
  for (const auto& ref : weapon) {
    if (Weapon* w = ref.get()) {
      w->Disable();
      w->gameObject().SetActive(false);
    }
  }
}

void PlayerCharacter::Dance() {
  Select(AnimState::dance);
  if (VFXManager* vfx = VFXManager::instance) vfx->ShowParticle(ParticleType::confetti, transform().position());
  DisabelWeapon();
  if (CameraFollow* follow = world().FindObjectOfType<CameraFollow>()) {
    Vector3 to = follow->transform().position() - transform().position();
    // Dropping the height makes the turn a pure yaw. With the camera straight overhead nothing is
    // left to face, and the check below keeps the current rotation.
    to.y = 0;
    if (SqrMagnitude(to) > 1e-10f) transform().SetRotation(LookRotation(to, vec3::up));
  }
}

void PlayerCharacter::Select(AnimState state) {
  if (IAnimatorInterface* a = m_animatorController()) a->SelectAnimState(state);
  // The animator is written on every call but the trace only on a change, so a long walk, selected
  // again each frame, emits one event.
  if (state == m_tracedState) return;
  m_tracedState = state;
  TraceEvent(StateName(state));
}

void PlayerCharacter::TraceEvent(const char* event) {
  if (world().trace().enabled()) world().trace().Emit("player", Json{{"event", event}});
}
