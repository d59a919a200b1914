#pragma once
// On every pooled projectile that carries a Bullet (the rifle's and the glove gun's): once the
// saber has deflected it (its Bullet can no longer hurt the player), it kills the first enemy
// whose trigger it enters (runners excepted) and counts a deflection kill; striking a box, it
// brings the boxes down. Either way it goes back to its pool.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Bullet;

class GloveProjectile : public engine::Component {
 public:
  // Every scene object tagged "Box" leaves its parent and is switched off this many seconds later.
  static constexpr float kBoxLifetime = 7.5f;

  void OnCreate() override;
  void OnTriggerBegin(engine::Collider& other) override;
  void OnCollisionBegin(const engine::Collision& collision) override;

 private:
  void ReleaseBoxes();
  void BreakBox(engine::GameObject& box, const engine::Vector3& at);

  engine::Ref<Bullet> bullet;  // the Bullet it requires, on the same object
};
