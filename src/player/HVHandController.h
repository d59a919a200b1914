#pragma once
// An on-screen hand pointer: follows the finger or mouse across its canvas and shows a
// pressed sprite while the primary pointer is down.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

class HVHandController : public engine::Component {
 public:
  enum class HandState : int { Normal = 0, Pressed = 1 };

  bool followMouse = true;  // follow the pointer even while it is not pressed
  float followSpeed = 10;   // lerp factor per second
  engine::Sprite handNormal;
  engine::Sprite handPressed;
  engine::Ref<engine::Canvas> canvas;    // nearest among the object and its parents
  engine::Ref<engine::Image> handImage;  // first among the object and its children
  HandState handState = HandState::Normal;

  void SetHandState(HandState state);

  void Start() override;
  void Tick() override;

 private:
  void UpdatePosition();
  // Where the pointer lies on a screen-space camera canvas: the canvas camera's ray through
  // the pointer, at the canvas's plane distance.
  static engine::Vector3 CameraCanvasPoint(const engine::Canvas& c, engine::Vector2 screen);
};
