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

void BoxingGlove::Restart(Routine routine) {
  if (motionRoutine) StopRoutine(motionRoutine);
  motionRoutine = StartRoutine(std::move(routine));
}

void BoxingGlove::Attack() {
  if (!isWeaponEnabled || punchingState == PunchingState::reloading) return;
  Restart(Co_PunchRoutine());
  EnableCollider();
  DisableObstacle();
}

void BoxingGlove::Reload() {
  if (!isWeaponEnabled) return;
  if (motionRoutine) StopRoutine(motionRoutine);
  if (GameObject* glove = Glove.get(); glove && startPos) glove->transform().SetPosition(startPos->transform().position());
  punchingState = PunchingState::punching;
  DisableCollider();
  EnableObstacle();
}

void BoxingGlove::InvokeReloadRoutine() {
  if (!isWeaponEnabled || punchingState != PunchingState::reloading) return;
  DisableCollider();
  EnableObstacle();
  Restart(Co_ReloadRoutine());
}

Routine BoxingGlove::Co_PunchRoutine() {
  for (;;) {
    GameObject* glove = Glove.get();
    if (punchingState != PunchingState::punching || !glove || !finalPos) {
      motionRoutine = {};
      co_return;
    }
    const Vector3 target = finalPos->transform().position();
    if (Distance(glove->transform().position(), target) < minDist) {
      glove->transform().SetPosition(target);
      punchingState = PunchingState::reloading;
      InvokeReloadRoutine();  // replaces this routine with the draw-back
      co_return;
    }
    glove->transform().SetPosition(StepToward(glove->transform().position(), target, Speed));
    co_await NextFrame();
  }
}

Routine BoxingGlove::Co_ReloadRoutine() {
  for (;;) {
    GameObject* glove = Glove.get();
    if (punchingState != PunchingState::reloading || !glove || !startPos) co_return;
    const Vector3 rest = startPos->transform().position();
    const Vector3 at = glove->transform().position();
    // Only x and z are compared: the glove may rest at another height than its rest point.
    if (mathf::Approximately(at.x, rest.x) && mathf::Approximately(at.z, rest.z)) {
      glove->transform().SetPosition(rest);
      punchingState = PunchingState::punching;
      co_await NextFrame();
      co_return;
    }
    glove->transform().SetPosition(StepToward(at, rest, Speed));
    co_await NextFrame();
  }
}
