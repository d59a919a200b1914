#pragma once
// A pooled bullet. It flies by physics; touching the saber makes it harmless, throws a spark
// and buzzes the phone; every collision sends it back toward its shooter (or to a box). A bullet
// that has stalled, or flown too long, goes back to its pool. Colliders are off during a throw.
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"

class Bullet : public engine::Component {
 public:
  engine::Quaternion rotation{1, 0, 0, 0};  // world rotation at its first start; restored on activation
  engine::Ref<engine::Rigidbody> m_rigidBody;
  engine::Ref<engine::GameObject> initalPos;  // the weapon that fired it: where a deflection sends it
  bool GoToBox = false;
  float deflectionMultiplier = 5;  // a deflection covers the distance to its target in 1/this seconds
  float randomXMinAngle = -0.3f, randomXMaxAngle = 0.3f;  // added to a reflected direction
  float randomYMinAngle = 0.0f, randomYMaxAngle = 0.3f;
  float randomZMinAngle = -0.3f, randomZMaxAngle = 0.3f;

 private:
  bool canDamage = false;

 public:
  float minSpeed = 1.5f;        // m/s: slower counts as stalled
  float speedCheckTime = 1.0f;  // seconds of continuous stall before it returns to its pool
  float timer = 0;              // seconds stalled so far
  // Seconds of flight after which it returns to its pool however fast it flies: a bullet that
  // misses everything would otherwise fly on for ever and its pool would run dry.
  float maxFlightTime = 6.0f;

  // True from activation until the saber touches it.
  bool CanDamage() const { return canDamage; }
  float RandomXAngle() const;
  float RandomYAngle() const;
  float RandomZAngle() const;

  void Fire(engine::GameObject* pos) { initalPos = pos; }
  // Every collider on the bullet's own object; while it is pooled, disabling does nothing (it
  // starts with them on).
  void EnableColliders();
  void DisableColliders();

  // Writes {"kind":"bullet","id":...,"event":event,...} when tracing.
  void TraceEvent(const char* event) const;

  static void Describe(engine::Contract<Bullet>& c);

  void OnCreate() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Tick() override;
  void OnCollisionBegin(const engine::Collision& collision) override;

 private:
  void SetCollidersEnabled(bool on);
  void ShowSpark(const engine::Vector3& at);
  // The box branch of a collision; true when the bullet was sent to a box.
  bool SendToRandomBox();
  void ReturnToPool(const char* why);

  float flightTime = 0;
};
