/*
 * Plays a positioned thump, shakes the main camera and vibrates the device for one kill.
 */
#include "src/enemies/KillFeedback.h"

#include "engine/render/Camera.h"
#include "src/player/VibratorClass.h"
#include "src/presentation/CameraShake.h"
#include "src/presentation/SoundHub.h"

void FeelTheKill(const engine::Vector3& body) {
  SoundHub::Play(SoundId::RagdollThump, body);
  // Without a main camera or a CameraShake on it, sound and vibration still happen.
  if (engine::Camera* camera = engine::Camera::main())
    if (auto* shake = camera->GetComponent<CameraShake>()) shake->Shake();
  VibratorClass::Vibrate(100);
}
