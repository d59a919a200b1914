/*
 * Moves a UI hand toward the pointer and swaps its sprite. Start finds the canvas and image that
 * the other methods rely on; each Tick then updates the position first and the sprite on press and
 * release. The canvas's render mode decides how pointer pixels become a target position.
 */
#include "src/player/HVHandController.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

using namespace engine;

void HVHandController::Start() {
  canvas = GetComponentInParent<Canvas>();
  handImage = GetComponentInChildren<Image>();
  SetHandState(HandState::Normal);
}

void HVHandController::Tick() {
  if (followMouse || Input::GetMouseButton(0)) UpdatePosition();
  if (Input::GetMouseButtonDown(0)) SetHandState(HandState::Pressed);
  if (Input::GetMouseButtonUp(0)) SetHandState(HandState::Normal);
}

void HVHandController::SetHandState(HandState state) {
  handState = state;
  if (Image* image = handImage.get()) image->sprite = state == HandState::Pressed ? handPressed : handNormal;
}

void HVHandController::UpdatePosition() {
  Canvas* c = canvas.get();
  if (!c) {
    Debug::Log("HVHand needs a Canvas component in parent to update position");
    return;
  }
  Vector3 pointer = Input::mousePosition();
  Vector3 target;
  switch (c->renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      target = Vector3(pointer.x, pointer.y, 0);
      break;
    case RenderMode::ScreenSpaceCamera:
      target = CameraCanvasPoint(*c, Vector2(pointer.x, pointer.y));
      break;
    case RenderMode::WorldSpace:
      // On a world-space canvas the hand stays where it is; only its sprite changes.
      return;
  }
  // At a followSpeed of 10, a 0.02 s frame covers 0.2 of the remaining distance. From 0.1 s upward
  // the clamp holds the factor at 1, so a slow frame lands on the pointer instead of overshooting.
  float t = mathf::Clamp01(followSpeed * Time::deltaTime());
  transform().SetPosition(Lerp(transform().position(), target, t));
}

Vector3 HVHandController::CameraCanvasPoint(const Canvas& c, Vector2 screen) {
  GameObject* cam = c.worldCamera.get();
  // Without a camera the canvas lies over the screen like an overlay.
  if (!cam) return Vector3(screen.x, screen.y, 0);
  if (auto* camera = cam->GetComponent<Camera>()) return camera->ScreenToWorldPoint({screen.x, screen.y, c.planeDistance});
  // A camera object without a Camera: use the projection the canvas places itself with.
  const World& w = c.world();
  float width = static_cast<float>(w.screenWidth()), height = static_cast<float>(w.screenHeight());
  // The focal length in pixels: a screen 1000 high with a 90 degree field of view gives 500 /
  // tan(45) = 500. A pointer 250 pixels right of the centre, at plane distance 10, then lies at
  // local x 250 / 500 * 10 = 5.
  float focal = (height * 0.5f) / std::tan(c.cameraFieldOfView * 0.5f * mathf::Deg2Rad);
  float d = c.planeDistance;
  Vector3 local((screen.x - width * 0.5f) / focal * d, (screen.y - height * 0.5f) / focal * d, d);
  const Transform& t = cam->transform();
  return t.position() + Rotate(t.rotation(), local);
}
