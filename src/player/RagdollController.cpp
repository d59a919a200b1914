#include "src/player/RagdollController.h"

#include <algorithm>

using namespace engine;

namespace {

// The collider's attached body. Collider::attachedRigidbody() only sees bodies that have been
// enabled, and set-up runs inside the template's build, before any OnEnable; so look for the
// body that will be attached: the nearest enabled one on an active object, up the parents.
Rigidbody* BodyOf(const Collider& collider) {
  if (Rigidbody* rb = collider.attachedRigidbody()) return rb;
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled() && rb->gameObject().activeInHierarchy())
        return rb;
  return nullptr;
}

}  // namespace

void RagdollController::OnCreate() {
  if (Collider* own = GetComponent<Collider>()) collidersToExclude.emplace_back(own);
  rigidBody = GetComponent<Rigidbody>();
  animator = GetComponent<Animator>();
  if (Animator* a = animator.get()) avatar = a->avatar;
  isRagdoll_ = false;
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
    bool excluded = std::any_of(collidersToExclude.begin(), collidersToExclude.end(),
                                [c](const Ref<Collider>& e) { return e.get() == c; });
    if (excluded) continue;
    SetPhysics(*c, false);
    ragdollColliders.emplace_back(c);
  }
}

void RagdollController::SetPhysics(Collider& collider, bool on) {
  collider.SetIsTrigger(!on);
  if (Rigidbody* body = BodyOf(collider)) {
    body->SetVelocity(vec3::zero);
    body->SetIsKinematic(!on);
  }
}

void RagdollController::ToggleRagdoll(bool on) {
  if (Rigidbody* body = rigidBody.get()) {
    body->SetUseGravity(!on);
    body->SetVelocity(vec3::zero);
  }
  if (Animator* a = animator.get()) {
    a->SetEnabled(!on);
    a->avatar = on ? nullptr : avatar;
  }
  for (const auto& c : collidersToExclude)
    if (Collider* col = c.get()) col->SetEnabled(!on);
  for (const auto& c : ragdollColliders)
    if (Collider* col = c.get()) SetPhysics(*col, on);
  isRagdoll_ = on;
}

void RagdollController::ToggleRagdollForRagdollController(bool on, std::span<RagdollController* const> ragdolls) {
  for (RagdollController* r : ragdolls)
    if (r) r->ToggleRagdoll(on);
}
