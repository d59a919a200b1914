#pragma once
// Switches a character's body between animated (the animator drives trigger, kinematic body
// parts) and ragdoll (solid, simulated parts under gravity, animator off).
#include <memory>
#include <span>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class RagdollController : public engine::Component {
 public:
  bool isRagdoll() const { return isRagdoll_; }

 private:
  bool isRagdoll_ = false;

 public:
  engine::Ref<engine::Rigidbody> rigidBody;  // on the same object, or empty
  engine::Ref<engine::Animator> animator;    // on the same object, or empty
  std::shared_ptr<engine::Avatar> avatar;    // the animator's, saved at creation
  // Stay solid while animated and are switched off as a ragdoll (the object's own collider).
  std::vector<engine::Ref<engine::Collider>> collidersToExclude;
  // The body parts: every other collider on the object and below it.
  std::vector<engine::Ref<engine::Collider>> ragdollColliders;

  void ToggleRagdoll(bool on);
  static void ToggleRagdollForRagdollController(bool on, std::span<RagdollController* const> ragdolls);

  void OnCreate() override;

 private:
  static void SetPhysics(engine::Collider& collider, bool on);
};
