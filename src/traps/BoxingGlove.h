#pragma once
// A glove trap's weapon: Attack thrusts the glove from its rest point to full extension (its
// collider on, so it knocks away what it meets), then draws it back (collider off, the
// navigation obstacle on again). An attack while it draws back is ignored; one during a thrust
// restarts the thrust from where the glove is. Disable stops every later start; a motion in
// progress still ends.
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "src/projectiles/Weapon.h"

class BoxingGlove : public Weapon {
 public:
  enum class PunchingState : int { punching = 0, reloading = 1 };

  engine::Ref<engine::GameObject> startPos;  // rest point
  engine::Ref<engine::GameObject> finalPos;  // full extension
  float Speed = 8;  // share of the remaining way covered per second, both ways

 private:
  engine::RoutineHandle motionRoutine;

 public:
  engine::Ref<engine::GameObject> Glove;  // the glove that moves
  // Authored with the trap: the obstacle that blocks the enemies' navigation while the glove
  // rests, and the glove's hitting collider, on only during a thrust.
  engine::Ref<engine::NavMeshObstacle> obstacle;
  engine::Ref<engine::Collider> GloveCollider;

 private:
  PunchingState punchingState = PunchingState::punching;

 public:
  float minDist = 0.05f;  // units: the thrust ends closer than this to finalPos

 private:
  bool isWeaponEnabled = true;

 public:
  static void Describe(engine::Contract<BoxingGlove>& c) {
    c.Field("Speed", &BoxingGlove::Speed, {0, 100}, "per second", "share of the remaining way the glove covers a second")
        .Field("minDist", &BoxingGlove::minDist, {0, 10}, "units", "the thrust ends this close to full extension");
  }

  PunchingState State() const { return punchingState; }
  bool IsWeaponEnabled() const { return isWeaponEnabled; }

  void Attack() override;
  void Reload() override;
  void Disable() override { isWeaponEnabled = false; }

  // Starts the draw-back, when enabled and drawing back.
  void InvokeReloadRoutine();
  void EnableCollider() { SetEnabled(GloveCollider.get(), true); }
  void DisableCollider() { SetEnabled(GloveCollider.get(), false); }
  void EnableObstacle() { SetEnabled(obstacle.get(), true); }
  void DisableObstacle() { SetEnabled(obstacle.get(), false); }

 private:
  static void SetEnabled(engine::Component* c, bool on) {
    if (c) c->SetEnabled(on);
  }
  engine::Routine Co_PunchRoutine();
  engine::Routine Co_ReloadRoutine();
  void Restart(engine::Routine routine);
};
