#pragma once
// The single reader of the touch screen. It follows finger 0 while it is the only finger down,
// classifies the touch as a tap or a swipe, integrates drags into a virtual joystick point and
// forwards everything to the subscribed InputBehaviour listeners, in subscription order.
#include <span>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "src/input/InputBehaviour.h"

class InputSystem : public engine::Component {
 public:
  enum class GestureType { None = 0, Tap = 1, Swipe = 2 };

  // The first InputSystem created; a second one runs but is not published.
  static InputSystem* instance;

  bool CanTouch = true;          // master gate: while false nothing is read
  bool useGestureBoolen = true;  // gate for gestures and the end-of-touch calls
  std::vector<engine::Ref<InputBehaviour>> m_InputBehaviourObjectList;  // subscription order

  // Screen pixels. lastTouchLoc is written only when a touch ends, so while a finger moves
  // the classification compares this touch's start with the previous touch's end.
  engine::Vector2 initTouchLoc{0, 0};
  engine::Vector2 lastTouchLoc{0, 0};
  float elapsedTime = -1;     // seconds since the touch began; negative: not timing
  float tapThreshold = 0.2f;  // seconds
  float swipeResist = 0.2f;   // pixels; replaced by 10 before the first frame

  engine::Vector2 touchOffset{0, 0};
  bool ObjectIsNull = false;
  engine::Vector2 startPos{0, 0};  // previous sampled finger position
  engine::Vector2 intialTouchPos{0, 0};
  engine::Vector2 endPos{0, 0};  // latest position seen at moved and ended
  float MinY = 0, MaxY = 0, MinX = 0, MaxX = 0;

  engine::Vector3 JoystickPosition{0, 5.33f, 0};  // set to (0, 3, -1) before the first frame
  engine::Vector3 JoystickIdlePosition{0, 2, -1};
  float JoystickSpeed = 1;  // world units per scaled pixel per second
  engine::Ref<engine::GameObject> cursor;
  bool isTouching = false;
  engine::Touch touchGlobal{};  // last record seen at began, moved or ended
  float initSpeed = 0;          // JoystickSpeed as authored
  float magnitude = 0;          // length of the last scaled move delta

  engine::Action<> TouchAction;  // a touch began
  engine::Action<> SwipeAction;  // for subscribers; never raised
  engine::Action<std::string> InstructionAction;
  engine::Action<> DisableAction;
  engine::Action<engine::Vector3> PositionAction;

  engine::Ref<engine::GameObject> canvasCursor;  // optional on-screen cursor
  engine::Vector3 originalPosition{0, 0, 0};     // joystick point restored by ResetPosition
  engine::Vector3 orgionalcursorPosition{0, 0, 0};
  engine::Ref<engine::GameObject> raycastOriginPos;
  bool EnableInputSystem = true;  // second gate

  // Appends when absent and hooks InvokeEnableCanTouchEvent to its TouchEndAction.
  void SuscribeBehaviour(InputBehaviour* behaviour);
  // Removes when present; always leaves CanTouch and useGestureBoolen true.
  void UnsuscribeBehaviour(InputBehaviour* behaviour);
  void InvokeEnableCanTouchEvent();
  void SetInitialJoyStickPosition();
  void EnableInteraction();
  void DisableInteraction();
  void EnableCursor();
  void DisableCursor();
  // Restores the joystick point and cursor, and ignores touches for 0.7 s of game time;
  // gestures stay off until EnableInteraction or an unsubscription.
  void ResetPosition();
  void InvokePositionAction(engine::Vector3 pos);
  void InvokeInstructionAction(std::string type);

  void OnCreate() override;
  void Start() override;
  void Tick() override;
  void OnDestroy() override;

 private:
  using Touches = std::span<const engine::Touch>;

  void ProcessTouches(const engine::Touch& touch);
  void TouchesBegan(Touches touches);
  void TouchMove(Touches touches);
  void TouchStationary(Touches touches);
  void TouchesEnded(Touches touches);
  void TouchesCancelled(Touches touches);
  GestureType GetGesture() const;
  bool SwipeResistCrossed() const;
  engine::Routine EnableInteractionRoutine();
  void DeliverGesture(GestureType gesture);

  // Walks the list by index, re-reading its length each step: a listener that unsubscribes
  // itself shifts the list, so the one after it misses the rest of this pass.
  template <class F>
  void ForEachListener(F&& call) {
    for (size_t i = 0; i < m_InputBehaviourObjectList.size(); ++i)
      if (InputBehaviour* b = m_InputBehaviourObjectList[i].get()) call(*b);
  }
};
