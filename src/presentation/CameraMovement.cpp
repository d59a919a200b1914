/*
 * Steps its object sideways on each frame a key is held; the step ignores frame time, so travel
 * speed follows the frame rate.
 */
#include "src/presentation/CameraMovement.h"

#include "engine/core/Input.h"
#include "engine/core/Transform.h"

using namespace engine;

void CameraMovement::Tick() {
  if (Input::GetKey(Key::D)) transform().Translate({speed, 0, 0}, Space::Self);
  if (Input::GetKey(Key::A)) transform().Translate({-speed, 0, 0}, Space::Self);
}
