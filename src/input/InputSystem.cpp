/*
 * Polls one touch a frame and routes it by phase to a handler that updates the shared touch state
 * and tells the listeners. The began handler records the start point and restarts the clock, and
 * the later phases classify the gesture against those two values. CanTouch and EnableInputSystem
 * stop the polling altogether, while useGestureBoolen holds back only gestures and the normal
 * end-of-touch calls. Listeners run in the middle of the handlers and may change the gates, so the
 * order of steps inside a handler matters.
 */
#include "src/input/InputSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

InputSystem* InputSystem::instance = nullptr;

void InputSystem::OnCreate() {
  if (!instance) instance = this;
}

void InputSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void InputSystem::Start() {
  swipeResist = 10;
  JoystickPosition = originalPosition = Vector3(0, 3, -1);
  // Kept because each began or moved touch puts JoystickSpeed back to this value; a speed set from
  // outside lasts only until then.
  initSpeed = JoystickSpeed;
}

void InputSystem::SuscribeBehaviour(InputBehaviour* behaviour) {
  if (!behaviour) return;
  auto& list = m_InputBehaviourObjectList;
  // A second entry would hear every touch twice and hook the end action twice.
  if (std::find(list.begin(), list.end(), behaviour) != list.end()) return;
  list.emplace_back(behaviour);
  behaviour->TouchEndAction.Add(this, &InputSystem::InvokeEnableCanTouchEvent);
}

void InputSystem::UnsuscribeBehaviour(InputBehaviour* behaviour) {
  CanTouch = useGestureBoolen = false;
  auto& list = m_InputBehaviourObjectList;
  if (auto it = std::find(list.begin(), list.end(), behaviour); behaviour && it != list.end()) list.erase(it);
  CanTouch = useGestureBoolen = true;
}

// Reopens CanTouch only; gestures stay off if useGestureBoolen was cleared.
void InputSystem::InvokeEnableCanTouchEvent() {
  CanTouch = true;
  if (DisableAction.HasHandlers()) DisableAction.Invoke();
  JoystickPosition = JoystickIdlePosition;
}

void InputSystem::SetInitialJoyStickPosition() { JoystickPosition = JoystickIdlePosition; }

void InputSystem::EnableInteraction() { CanTouch = useGestureBoolen = true; }

void InputSystem::DisableInteraction() { CanTouch = useGestureBoolen = false; }

void InputSystem::EnableCursor() {
  if (GameObject* c = canvasCursor.get()) c->SetActive(true);
}

void InputSystem::DisableCursor() {
  if (GameObject* c = canvasCursor.get()) c->SetActive(false);
}

void InputSystem::ResetPosition() {
  JoystickPosition = originalPosition;
  if (GameObject* c = canvasCursor.get()) c->transform().SetPosition(orgionalcursorPosition);
  CanTouch = useGestureBoolen = false;
  StartRoutine(EnableInteractionRoutine());
}

void InputSystem::InvokePositionAction(Vector3 pos) {
  if (PositionAction.HasHandlers()) PositionAction.Invoke(pos);
}

void InputSystem::InvokeInstructionAction(std::string type) {
  if (InstructionAction.HasHandlers()) InstructionAction.Invoke(std::move(type));
}

Routine InputSystem::EnableInteractionRoutine() {
  CanTouch = false;
  co_await WaitForSeconds(0.7f);
  CanTouch = true;
}

void InputSystem::Tick() {
  if (!CanTouch || !EnableInputSystem) return;
  // A negative value means no touch is being timed, so it must not creep up towards zero. The
  // clock also stands still while a gate above is closed.
  if (elapsedTime >= 0) elapsedTime += Time::deltaTime();
  if (Input::touchCount() != 1) return;
  Touch touch = Input::GetTouch(0);
  if (touch.fingerId != 0) return;
  ProcessTouches(touch);
}

void InputSystem::ProcessTouches(const Touch& touch) {
  std::array<Touch, 1> touches{touch};
  switch (touch.phase) {
    case TouchPhase::Began: TouchesBegan(touches); break;
    case TouchPhase::Moved: TouchMove(touches); break;
    case TouchPhase::Stationary: TouchStationary(touches); break;
    case TouchPhase::Ended: TouchesEnded(touches); break;
    case TouchPhase::Canceled: TouchesCancelled(touches); break;
  }
}

void InputSystem::TouchesBegan(Touches touches) {
  const Touch& touch = touches[0];
  isTouching = true;
  if (TouchAction.HasHandlers()) TouchAction.Invoke();
  JoystickSpeed = initSpeed;
  touchGlobal = touch;
  initTouchLoc = startPos = touch.position;
  // Reset before the listeners run, so time is measured from this touch and not from an earlier
  // one.
  elapsedTime = 0;
  ForEachListener([&](InputBehaviour& b) {
    b.TouchBegan();
    b.TouchBegan(touch);
  });
}

void InputSystem::TouchMove(Touches touches) {
  const Touch& touch = touches[0];
  isTouching = true;
  JoystickSpeed = initSpeed;
  ForEachListener([&](InputBehaviour& b) { b.TouchesMoved(touch); });
  // TouchesMoved listeners still find the previous record in touchGlobal; UpdateTouch listeners
  // find the current one.
  touchGlobal = touch;
  ForEachListener([&](InputBehaviour& b) { b.UpdateTouch(touch); });

  endPos = touch.position;
  // The delta runs from the last sample, not from the touch's start. From (100, 200) to (104, 203)
  // it is (6, 4.5) after scaling, with magnitude 7.5; at speed 1 and a 0.02 s frame the joystick
  // point moves 0.12 in x and 0.09 in z.
  Vector2 d = (touch.position - startPos) * 1.5f;
  startPos = touch.position;
  magnitude = std::sqrt(d.x * d.x + d.y * d.y);
  // CanTouch was true when the frame began, but a listener called above may have cleared it.
  if (isTouching && CanTouch) {
    // Screen x drives world x, screen y drives world z.
    JoystickPosition.x += d.x * JoystickSpeed * Time::deltaTime();
    JoystickPosition.z += d.y * JoystickSpeed * Time::deltaTime();
  }
  ForEachListener([&](InputBehaviour& b) { b.UpdateNullTouch(JoystickPosition); });

  GestureType gesture = GetGesture();
  if (!useGestureBoolen) return;
  DeliverGesture(gesture);
}

void InputSystem::TouchStationary(Touches touches) {
  const Touch& touch = touches[0];
  isTouching = true;
  // Keeps the next move's delta relative to the resting point.
  startPos = touch.position;
  ForEachListener([&](InputBehaviour& b) { b.TouchStationary(touch); });
}

void InputSystem::TouchesEnded(Touches touches) {
  const Touch& touch = touches[0];
  isTouching = false;
  touchGlobal = touch;
  // Must precede GetGesture, which measures from the touch's start to lastTouchLoc.
  lastTouchLoc = endPos = touch.position;
  GestureType gesture = GetGesture();
  if (!useGestureBoolen) return;
  // The gesture goes out before TouchEnd because a listener such as UserInputTracker clears its
  // pending gesture there; in the other order the gesture would stay pending after the finger
  // lifted.
  DeliverGesture(gesture);
  ForEachListener([&](InputBehaviour& b) {
    b.TouchEnd();
    b.TouchEnd(touch);
  });
  elapsedTime = -1;
}

// A cancelled touch yields no gesture, and its listeners get only the TouchEnd without a touch,
// whatever useGestureBoolen says.
void InputSystem::TouchesCancelled(Touches) {
  elapsedTime = -1;
  isTouching = false;
  ForEachListener([](InputBehaviour& b) { b.TouchEnd(); });
}

void InputSystem::DeliverGesture(GestureType gesture) {
  if (gesture == GestureType::Swipe) {
    Vector3 start(initTouchLoc.x, initTouchLoc.y, 0);
    ForEachListener([&](InputBehaviour& b) {
      b.VirtualRaycast(start);
      b.HandleSwipeGesture(initTouchLoc, lastTouchLoc);
    });
  } else if (gesture == GestureType::Tap) {
    ForEachListener([](InputBehaviour& b) { b.HandleTapGesture(); });
  }
}

// A swipe has no time limit, a tap does. With a resist of 10 and a threshold of 0.2 s, a shift of
// (6, 9) is a tap after 0.15 s and nothing after 0.3 s, while (12, 0) is a swipe at either time.
InputSystem::GestureType InputSystem::GetGesture() const {
  if (elapsedTime < tapThreshold && !SwipeResistCrossed()) return GestureType::Tap;
  if (SwipeResistCrossed()) return GestureType::Swipe;
  return GestureType::None;
}

// Each axis is tested alone, so a diagonal of (9, 9) does not cross a resist of 10 although it is
// longer than that.
bool InputSystem::SwipeResistCrossed() const {
  return std::fabs(lastTouchLoc.x - initTouchLoc.x) >= swipeResist ||
         std::fabs(lastTouchLoc.y - initTouchLoc.y) > swipeResist;
}
