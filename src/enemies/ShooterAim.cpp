/*
 * Makes a shooter visibly aim at the player, driven by whether it holds the turn to fire. Each
 * LateTick blends an aim weight up or down, leans the upper body, points the muzzle and grows a
 * glow as the shot nears. OnShot reacts to the manager's shot callback with a flash and a fresh
 * aim point. Both share the aim point, which Target() adds to the middle of the hit zone.
 */
#include "src/enemies/ShooterAim.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "src/enemies/DamageCollider.h"
#include "src/enemies/Shooter.h"
#include "src/enemies/ShooterManager.h"

using namespace engine;

namespace {

void Show(GameObject* go, bool on) {
  // Skips the call when the object is already in the wanted state, since LateTick asks for it
  // every frame.
  if (go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

void ShooterAim::Start() {
  shooter = GetComponent<Shooter>();
  if (auto* zone = world().FindObjectOfType<DamageCollider>()) hitZone = &zone->gameObject();
  if (ShooterManager* m = ShooterManager::instance) m->ShotBulletAction.Add(this, &ShooterAim::OnShot);
  Show(muzzleGlow.get(), false);
  Show(muzzleFlash.get(), false);
}

void ShooterAim::OnDestroy() {
  if (ShooterManager* m = ShooterManager::instance) m->ShotBulletAction.Remove(this, &ShooterAim::OnShot);
}

Vector3 ShooterAim::Target() const {
  Vector3 middle;
  Quaternion facing = quat::identity;
  if (GameObject* zone = hitZone.get()) {
    const Collider* c = zone->GetComponent<Collider>();
    middle = c ? c->worldGeometry().worldCenter : zone->transform().position();
    facing = zone->transform().rotation();
  } else if (GameObject* player = Shooter::Player.get()) {
    middle = player->transform().position() + Vector3(0, 1.6f, 0);
  } else {
    // With neither zone nor player it aims 10 units ahead; the shooter's forward faces away from
    // its target, hence the minus.
    return transform().position() - transform().forward() * 10.0f;
  }
  // The offset is turned with the zone, so the scatter lies across its face. With no rotation, an
  // aim point of (0.2, 0.1) shifts the target 0.2 along x and 0.1 along y.
  return middle + facing * Vector3(aimPoint.x, aimPoint.y, 0);
}

void ShooterAim::DrawAimPoint() {
  aimPoint = Vector2(Random::Range(-aimScatter.x, aimScatter.x), Random::Range(-aimScatter.y, aimScatter.y));
}

void ShooterAim::OnShot(Shooter* who) {
  // The callback carries shots from every shooter, so others' shots are dropped.
  if (who != shooter.get()) return;
  flashLeft = flashTime;
  Show(muzzleFlash.get(), true);
  // The turn may be handed back to the same shooter before LateTick runs, which then sees no new
  // turn, so the next point is drawn here.
  DrawAimPoint();
}

void ShooterAim::LateTick() {
  Shooter* s = shooter.get();
  if (!s) return;
  const bool turn = s->canShoot && !s->rotate;
  if (turn && !hadTurn) DrawAimPoint();
  hadTurn = turn;
  // At an aimSpeed of 4 the weight needs 0.25 s to go from 0 to 1.
  aim = mathf::MoveTowards(aim, turn ? 1.0f : 0.0f, aimSpeed * Time::deltaTime());
  if (Animator* a = animator.get()) {
    a->SetInteger("Aiming", turn ? 1 : 0);
    // The recoil has been taken: back to rest, so the next shot's attack is a change again.
    if (a->GetInteger("AnimStateInt") == static_cast<int>(AnimState::attack))
      a->SetInteger("AnimStateInt", static_cast<int>(AnimState::idle));
  }
  flashLeft -= Time::deltaTime();
  Show(muzzleFlash.get(), flashLeft > 0 && !s->rotate);
  if (s->rotate) {  // held by the force hand: no aim
    Show(muzzleGlow.get(), false);
    return;
  }
  const Vector3 target = Target();
  // The figure's gun points along the figure's forward (away from the shooter's, which faces
  // away from the player) in the aim clip; the upper body turns that toward the target.
  if (GameObject* upper = spine.get(); upper && aim > 0) {
    const Vector3 want = target - upper->transform().position();
    // Under a thousandth of a unit there is no usable direction to normalise, so the pose is left
    // alone.
    if (SqrMagnitude(want) > 1e-6f) {
      const Quaternion turnTo = FromToRotation(-transform().forward(), Normalize(want));
      // Multiplying from the left adds the lean in world space on top of the current pose. An aim
      // of 0.5 with a leanWeight of 0.6 applies 0.3 of the turn.
      upper->transform().SetRotation(Slerp(quat::identity, turnTo, aim * leanWeight) * upper->transform().rotation());
    }
  }
  if (GameObject* gun = muzzle.get()) {
    const Vector3 to = target - gun->transform().position();
    if (SqrMagnitude(to) > 1e-6f) gun->transform().SetRotation(LookRotation(to, vec3::up));
  }
  if (GameObject* glow = muzzleGlow.get()) {
    Show(glow, turn);
    if (turn) {
      // A wait of 0 counts as fully charged, which avoids dividing by zero. A Timer of 1 in a wait
      // of 2 gives 0.5, so the glow is 0.675 of glowSize.
      const float charge = s->WaitTime() > 0 ? std::clamp(s->Timer / s->WaitTime(), 0.0f, 1.0f) : 1.0f;
      glow->transform().SetLocalScale(Vector3(glowSize * (0.35f + 0.65f * charge)));
    }
  }
}
