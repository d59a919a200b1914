/*
 * Keeps a tree of transforms in which the local position, rotation and scale are the stored truth
 * and the world values a cache. Setters change local values and mark the whole subtree dirty;
 * getters call UpdateWorld, which refreshes the ancestors first and then this node. World-space
 * setters convert into the parent's space and store local values. Parent and child links are plain
 * pointers kept in step on both sides.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"

namespace engine {

// Unlinks in both directions, so neither the children nor the parent keep a pointer to this
// object.
Transform::~Transform() {
  for (Transform* c : children_) c->parent_ = nullptr;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
}

void Transform::MarkDirty() {
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

// The call to the parent's localToWorldMatrix must come first: it refreshes the parent, which
// makes reading its worldRotation_ and worldScale_ directly valid.
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  // In a cycle MarkDirty would recurse without end and root would never return.
  assert(p != this && (!p || !p->IsChildOf(this)) && "SetParent would make a cycle");
  if (p == parent_) return;
  Vector3 wp;
  Quaternion wr;
  Vector3 ws;
  // The world pose has to be read while the old parent is still linked. Without worldPositionStays
  // the local values are kept, so the object moves along with its new parent.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    if (p) {
      localPosition_ = p->InverseTransformPoint(wp);
      localRotation_ = glm::normalize(glm::inverse(p->rotation()) * wr);
      Vector3 ps = p->lossyScale();
      // Per axis: world scale 6 under a parent scale of 2 gives 3 locally. A parent axis of 0
      // gives 0 instead of a division by zero.
      localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  MarkDirty();
  owner_.RefreshHierarchyActive();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Each path part matches direct children only, and the first sibling of that name wins: "Arm/Hand"
// looks for Arm here, then Hand below it. An empty path or a missing part gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// Searches depth first, so a match deep under the first child comes before a direct second child.
// This transform itself is not considered.
Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->owner_.name() == name) return c;
    if (Transform* t = c->FindDeep(name)) return t;
  }
  return nullptr;
}

// A transform counts as a child of itself, which SetParent's assert relies on.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index is the place in the finished list, as this transform is taken out first: in A, B, C,
// moving A to 1 gives B, A, C.
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// The oversized index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
  // SetParent erases from children_, so the loop needs a copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

Vector3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& r) {
  localRotation_ = Normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Euler(d)); }

Vector3 Transform::position() const {
  UpdateWorld();
  // The fourth column of the matrix holds the translation.
  return Vector3(world_[3]);
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vector3 Transform::eulerAngles() const { return EulerAngles(rotation()); }
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}
// The reference is to the cache, whose contents change when it is refreshed after a move; copy it
// to keep an old pose.
const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetPosition(const Vector3& p) {
  // Local positions are relative to the parent, so the world point is taken through the parent's
  // inverse matrix.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}
void Transform::SetRotation(const Quaternion& r) {
  localRotation_ = parent_ ? Normalize(glm::inverse(parent_->rotation()) * r) : Normalize(r);
  MarkDirty();
}
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Euler(d)); }
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  SetPosition(p);
  SetRotation(r);
}
void Transform::SetForward(const Vector3& f) { SetRotation(LookRotation(f, vec3::up)); }

void Transform::Translate(const Vector3& d, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}
void Transform::Rotate(const Vector3& e, Space space) {
  Quaternion q = Euler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}
void Transform::Rotate(const Vector3& axis, float deg, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * AngleAxis(deg, axis));
  else
    SetRotation(AngleAxis(deg, axis) * rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float deg) {
  Quaternion q = AngleAxis(deg, axis);
  // Turns the offset from the point: with the point at the origin, (1, 0, 0) turned 180 degrees
  // about the y axis lands on (-1, 0, 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& up) {
  Vector3 d = target - position();
  // A target within a millionth of a unit gives no usable direction, so the rotation stays as it
  // is.
  if (SqrMagnitude(d) > 1e-12f) SetRotation(LookRotation(d, up));
}
Vector3 Transform::TransformPoint(const Vector3& p) const { return MultiplyPoint3x4(localToWorldMatrix(), p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return MultiplyPoint3x4(worldToLocalMatrix(), p); }
// Uses the rotation alone, so scale does not change the length.
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return MultiplyVector(localToWorldMatrix(), v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return MultiplyVector(worldToLocalMatrix(), v); }

}  // namespace engine
