#pragma once
// A glove trap's weapon: Attack thrusts the glove from its rest point to full extension (its
// collider on, so it knocks away what it meets), then draws it back (collider off, the
// navigation obstacle on again). An attack while it draws back is ignored; one during a thrust
// restarts the thrust from where the glove is. Disable stops every later start; a motion in
// progress still ends.
//
// The motion is a state stepped once a frame (Tick), not a routine per thrust, and the glove's
// collider is switched by activating the object it sits on: a parked collider stays in the
// physics world, so a thrust at every finger lift allocates nothing.
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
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
  // The motion in progress, stepped in Tick; a thrust or a draw-back, or none at rest.
  enum class Motion { none, thrust, drawBack };
  Motion motion = Motion::none;
  int steppedFrame = -1;  // the frame the motion last stepped: a start steps at once, as a routine would

 public:
  engine::Ref<engine::GameObject> Glove;  // the glove that moves
  // Authored with the trap: the obstacle that blocks the enemies' navigation while the glove
  // rests, and the glove's hitting collider, on only during a thrust. The collider sits on an
  // object of its own (with its body), which is what is switched: built active, parked at Start.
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
  bool IsMoving() const { return motion != Motion::none; }
  bool IsWeaponEnabled() const { return isWeaponEnabled; }

  void Attack() override;
  void Reload() override;
  // The hit box is parked from the first frame on (built active, it is registered once).
  void Start() override { DisableCollider(); }
  void Tick() override;
  void Disable() override { isWeaponEnabled = false; }

  // Starts the draw-back, when enabled and drawing back.
  void InvokeReloadRoutine();
  void EnableCollider() { SetColliderActive(true); }
  void DisableCollider() { SetColliderActive(false); }
  void EnableObstacle() { SetEnabled(obstacle.get(), true); }
  void DisableObstacle() { SetEnabled(obstacle.get(), false); }

 private:
  static void SetEnabled(engine::Component* c, bool on) {
    if (c) c->SetEnabled(on);
  }
  void SetColliderActive(bool on);
  void BeginMotion(Motion m);
  void StepThrust();
  void StepDrawBack();
};
