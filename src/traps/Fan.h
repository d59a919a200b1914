#pragma once
// The fan of the "FanGrid" trap: off (still, collider dead) until its button is held, then it
// spins and knocks away every character it hits through the character's KillCharacter(force,
// direction). Characters that keep that overload empty (the player) are unaffected.
//
// Trace: {"kind":"fan","event":"on"|"off","name":NAME} each time it starts or stops; the
// start-up stop of a fan that never ran is not traced.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class BoxCollider;
class ParticleSystem;
}  // namespace engine
class AutoMoveAndRotate;

class Fan : public engine::Component {
 public:
  // The look: the gust shown while the fan runs (optional).
  engine::Ref<engine::ParticleSystem> updraft;

  void EnableRotation();
  void DisableRotation();
  bool running() const { return m_running; }

  void Start() override;
  void OnCollisionBegin(const engine::Collision& collision) override;

 private:
  engine::Ref<AutoMoveAndRotate> autoRotateComponent;
  engine::Ref<engine::BoxCollider> collider;
  float force = 5;  // not authored

  bool m_running = false;  // as last traced
  void Switch(bool on);
};
