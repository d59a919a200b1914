#include "engine/core/GameObject.h"

#include <algorithm>
#include <array>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {
  AssignId();
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->AssignId();
  components_.push_back(std::move(c));
  world_.OnComponentAttached(*raw);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshHierarchyActive();
}

void GameObject::RefreshHierarchyActive() {
  Transform* p = transform_.parent();
  bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  world_.ObjectActivationChanged(*this);
  // Copy: an OnEnable may re-parent or create children. A few are copied on the stack, so a
  // pooled copy with children comes and goes without allocating.
  const std::vector<Transform*>& live = transform_.children();
  constexpr size_t kOnStack = 16;
  if (live.size() <= kOnStack) {
    std::array<Transform*, kOnStack> kids;
    const size_t n = live.size();
    std::copy(live.begin(), live.end(), kids.begin());
    for (size_t i = 0; i < n; ++i) kids[i]->gameObject().RefreshHierarchyActive();
    return;
  }
  auto kids = live;
  for (Transform* c : kids) c->gameObject().RefreshHierarchyActive();
}

}  // namespace engine
