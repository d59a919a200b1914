/*
 * Jitters a transform around a remembered rest position. The game's hit and life-lost callbacks
 * call Shake, which only arms the effect; Tick then moves the transform each frame and puts it
 * back when the time runs out.
 */
#include "src/presentation/CameraShake.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"

using namespace engine;

Transform& CameraShake::Target() const {
  GameObject* t = camTransform.get();
  return t ? t->transform() : transform();
}

void CameraShake::OnCreate() {
  if (!camTransform) camTransform = &gameObject();
  // With 0.35 authored, both halves become 0.175; Shake adds one to the other, so a fresh shake
  // runs for 0.35.
  initialShakeDuration = shakeDuration * 0.5f;
  shakeDuration -= initialShakeDuration;
}

void CameraShake::OnEnable() { originalPos = Target().localPosition(); }

void CameraShake::Start() {
  if (GameManager* gm = GameManager::instance) gm->PlayerHitBySwordAction.Add(this, &CameraShake::Shake);
  if (PlayerManager* pm = PlayerManager::instance) pm->LifeLostAction.Add(this, &CameraShake::Shake);
}

void CameraShake::OnDisable() {
  if (GameManager* gm = GameManager::instance) gm->PlayerHitBySwordAction.Remove(this, &CameraShake::Shake);
  if (PlayerManager* pm = PlayerManager::instance) pm->LifeLostAction.Remove(this, &CameraShake::Shake);
}

void CameraShake::Shake() {
  // A hit during a shake must not record the jittered position as the rest position, or the camera
  // would end up displaced. It only lengthens the shake, by half the authored time.
  if (!isShaking) originalPos = Target().localPosition();
  isShaking = true;
  shakeDuration += initialShakeDuration;
  Debug::Log("Starting shake");
}

void CameraShake::Tick() {
  if (!isShaking) return;
  Transform& t = Target();
  if (shakeDuration <= 0) {
    // Reloads the waiting half, so that the next Shake again adds up to the full duration.
    shakeDuration = initialShakeDuration;
    t.SetLocalPosition(originalPos);
    isShaking = false;
    Debug::Log("Ending shake");
  } else {
    t.SetLocalPosition(originalPos + Random::insideUnitSphere() * shakeAmount);
    shakeDuration -= Time::deltaTime() * decreaseFactor;
  }
}
