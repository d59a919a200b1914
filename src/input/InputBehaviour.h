#pragma once
// Base of every component that hears touches from the InputSystem. Every operation does
// nothing here, so a listener overrides only what it needs. The declaration order is the slot
// order of the contract; keep it.
//
// The touch reader calls these through the base, so the overload sets are complete there; a
// listener overriding one overload of a name should add `using InputBehaviour::<name>;` if it
// also calls the others itself.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/math/Vector.h"

namespace engine {
struct RaycastHit;  // engine/physics/Physics.h; only passed by reference here
}

class InputBehaviour : public engine::Component {
 public:
  // The InputSystem adds its InvokeEnableCanTouchEvent here when this listener subscribes.
  engine::Action<> TouchEndAction;

  virtual void TouchBegan() {}
  virtual void TouchBegan(const engine::Touch& touch) { (void)touch; }
  virtual void TouchStationary(const engine::Touch& touch) { (void)touch; }
  virtual void TouchesMoved(const engine::Touch& touch) { (void)touch; }
  virtual void TouchEnd() {}
  virtual void TouchEnd(const engine::Touch& touch) { (void)touch; }
  virtual void UpdateTouch() {}
  virtual void UpdateTouch(const engine::Touch& touch) { (void)touch; }
  virtual void UpdateNullTouch() {}
  // touch: the InputSystem's joystick point.
  virtual void UpdateNullTouch(engine::Vector3 touch) { (void)touch; }
  virtual void UpdateTouch(const engine::RaycastHit& hitInfo, const engine::Touch& touch) {
    (void)hitInfo;
    (void)touch;
  }
  virtual void UpdateTouch(const engine::Touch& touch, engine::Vector2 touchPos) {
    (void)touch;
    (void)touchPos;
  }
  virtual void DisableTouch() {}
  virtual void HandleTapGesture() {}
  // coord1: where the touch began; coord2: where it ended (screen pixels).
  virtual void HandleSwipeGesture(engine::Vector2 coord1, engine::Vector2 coord2) {
    (void)coord1;
    (void)coord2;
  }
  virtual void CursorMovement(engine::Vector3 pos) { (void)pos; }
  virtual void EnableTouch() {}
  // touchpos: the swipe's start point with z = 0, just before HandleSwipeGesture.
  virtual void VirtualRaycast(engine::Vector3 touchpos) { (void)touchpos; }

 protected:
  InputBehaviour() = default;  // abstract: only concrete listeners exist
};
