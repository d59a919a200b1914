#include "src/traps/TouchFloorButton.h"

#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "src/game/GameManager.h"
#include "src/input/InputSystem.h"
#include "src/traps/PlayerFoot.h"

using namespace engine;

void TouchFloorButton::Start() {
  if (!foot && GameManager::instance)
    if (GameObject* player = GameManager::instance->PlayerCharacter.get()) foot = player->GetComponent<PlayerFoot>();
  // Never unsubscribed: a listener that leaves reopens the reader's gates (docs/input.md); the
  // reader skips destroyed listeners.
  if (InputSystem* input = InputSystem::instance) input->SuscribeBehaviour(this);
}

void TouchFloorButton::TouchBegan(const Touch& touch) {
  PlayerFoot* f = foot.get();
  Camera* camera = Camera::main();
  if (!f || !camera || m_holding) return;
  const Vector3 at = transform().position();
  if (Distance(f->transform().position(), at) > reach) return;
  const Vector3 onScreen = camera->WorldToScreenPoint(at);
  if (onScreen.z <= 0) return;  // behind the camera
  if (Distance(Vector2(onScreen.x, onScreen.y), touch.position) > pickRadius) return;
  f->StepOn(at);
  m_holding = true;
}

void TouchFloorButton::TouchEnd(const Touch&) { Release(); }

// The reader leaves out the end of a touch while its gestures are switched off, and a
// cancelled touch has none: with no finger left on the screen the foot comes off all the same.
void TouchFloorButton::Tick() {
  if (m_holding && Input::touchCount() == 0) Release();
}

void TouchFloorButton::Release() {
  if (!m_holding) return;
  m_holding = false;
  if (PlayerFoot* f = foot.get()) f->Lift();
}
