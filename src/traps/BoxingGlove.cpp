#include "src/traps/BoxingGlove.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

using namespace engine;

namespace {

// The step of one frame toward a point: the share Speed x frame time of the way, at most all of it.
Vector3 StepToward(const Vector3& from, const Vector3& to, float speed) {
  return from + (to - from) * std::clamp(speed * Time::deltaTime(), 0.0f, 1.0f);
}

}  // namespace

void BoxingGlove::SetColliderActive(bool on) {
  if (Collider* c = GloveCollider.get()) c->gameObject().SetActive(on);
}

// A start replaces the motion in progress and takes its first step now.
void BoxingGlove::BeginMotion(Motion m) {
  motion = m;
  steppedFrame = Time::frameCount();
  if (m == Motion::thrust) StepThrust();
  else StepDrawBack();
}

void BoxingGlove::Tick() {
  if (motion == Motion::none || steppedFrame == Time::frameCount()) return;
  steppedFrame = Time::frameCount();
  if (motion == Motion::thrust) StepThrust();
  else StepDrawBack();
}

void BoxingGlove::Attack() {
  if (!isWeaponEnabled || punchingState == PunchingState::reloading) return;
  BeginMotion(Motion::thrust);
  EnableCollider();
  DisableObstacle();
}

void BoxingGlove::Reload() {
  if (!isWeaponEnabled) return;
  motion = Motion::none;
  if (GameObject* glove = Glove.get(); glove && startPos) glove->transform().SetPosition(startPos->transform().position());
  punchingState = PunchingState::punching;
  DisableCollider();
  EnableObstacle();
}

void BoxingGlove::InvokeReloadRoutine() {
  if (!isWeaponEnabled || punchingState != PunchingState::reloading) return;
  DisableCollider();
  EnableObstacle();
  BeginMotion(Motion::drawBack);
}

void BoxingGlove::StepThrust() {
  GameObject* glove = Glove.get();
  if (punchingState != PunchingState::punching || !glove || !finalPos) {
    motion = Motion::none;
    return;
  }
  const Vector3 target = finalPos->transform().position();
  if (Distance(glove->transform().position(), target) < minDist) {
    glove->transform().SetPosition(target);
    punchingState = PunchingState::reloading;
    motion = Motion::none;
    InvokeReloadRoutine();  // the draw-back takes over (not when disabled: the glove stays out)
    return;
  }
  glove->transform().SetPosition(StepToward(glove->transform().position(), target, Speed));
}

void BoxingGlove::StepDrawBack() {
  GameObject* glove = Glove.get();
  if (punchingState != PunchingState::reloading || !glove || !startPos) {
    motion = Motion::none;
    return;
  }
  const Vector3 rest = startPos->transform().position();
  const Vector3 at = glove->transform().position();
  // Only x and z are compared: the glove may rest at another height than its rest point.
  if (mathf::Approximately(at.x, rest.x) && mathf::Approximately(at.z, rest.z)) {
    glove->transform().SetPosition(rest);
    punchingState = PunchingState::punching;
    motion = Motion::none;
    return;
  }
  glove->transform().SetPosition(StepToward(at, rest, Speed));
}
