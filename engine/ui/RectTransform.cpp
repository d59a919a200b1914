/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and the Transform's
 * local position, and reads direct moves of the Transform back into the anchored position. Layout
 * setters sync first, to adopt an outside move under the old values, then change their fields and
 * sync again to write the result. The last written position and its reference point are kept
 * between syncs, which is how an outside move is recognised. Corner queries take the same
 * rectangle through the Transform and then the root canvas.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
  RectTransform* p = parentRectTransform();
  return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const { return RectWithin(parentRect()); }

// Anchors 0.25 to 0.75 in a parent 800 wide with a size delta of 20 give a width of 420; a pivot
// of 0.5 then puts the left edge at -210.
Rect RectTransform::RectWithin(const Rect& parentRect) const {
  Vector2 size = parentRect.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
  return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

// Sync leaves the Transform of such a canvas alone; SyncWithin does not make this test itself.
bool RectTransform::DrivenByCanvas() const {
  Canvas* c = GetComponent<Canvas>();
  return c && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace;
}

void RectTransform::Sync() {
  if (DrivenByCanvas()) return;
  SyncWithin(parentRect());
}

void RectTransform::SyncWithin(const Rect& parentRect) {
  Vector3 local = transform().localPosition();
  // The old reference point is subtracted, so a parent resized since the last sync does not count
  // as a move. Written at 100 with reference 40 and found at 130, the anchored position becomes
  // 90.
  if (synced_ && local != written_) {
    // Someone moved the Transform itself: that is the new anchored position.
    anchoredPosition_ = Vector2(local.x, local.y) - writtenReference_;
  }
  Vector2 ref = AnchorReference(parentRect);
  Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, local.z};
  if (want != local) transform().SetLocalPosition(want);
  written_ = want;
  writtenReference_ = ref;
  synced_ = true;
}

Vector2 RectTransform::anchoredPosition() {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  Sync();
  anchoredPosition_ = p;
  Sync();
}

void RectTransform::SetAnchorMin(Vector2 a) { SetAnchors(a, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 a) { SetAnchors(anchorMin_, a); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  Sync();
}

void RectTransform::SetPivot(Vector2 p) {
  Sync();
  pivot_ = p;
  Sync();
}

void RectTransform::SetSizeDelta(Vector2 s) {
  Sync();
  sizeDelta_ = s;
  Sync();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  Sync();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  // Insets of 10 left and 30 right give a size delta of -40 and, with pivot 0.5, an anchored
  // position of 10 - 20 = -10.
  sizeDelta_ = {-(left + right), -(bottom + top)};
  anchoredPosition_ = Vector2(left, bottom) + sizeDelta_ * pivot_;
  Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Sync();
  int i = axis == Axis::Horizontal ? 0 : 1;
  float parentSize = parentRect().size()[i];
  // Inverts the size formula of RectWithin: 300 wanted in a parent of 800 with anchors spanning
  // half of it gives 300 - 400 = -100.
  sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  Sync();
}

void RectTransform::OnEnable() {
  if (auto* ui = world().FindSystem<UiSystem>()) ui->MarkStructureChanged();
}
void RectTransform::OnDisable() {
  if (auto* ui = world().FindSystem<UiSystem>()) ui->MarkStructureChanged();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
  auto world = GetWorldCorners();
  std::array<Vector2, 4> out{};
  Canvas* c = GetComponentInParent<Canvas>();
  if (c) c = c->rootCanvas();
  for (size_t i = 0; i < 4; ++i) {
    std::optional<Vector2> s = c ? c->WorldToScreen(world[i]) : std::optional<Vector2>(Vector2(world[i]));
    // A corner the canvas cannot project becomes NaN, and screenCenter passes that on when it hits
    // either corner it averages.
    out[i] = s.value_or(Vector2(NAN, NAN));
  }
  return out;
}

Vector2 RectTransform::screenCenter() const {
  auto c = GetScreenCorners();
  return (c[0] + c[2]) * 0.5f;
}

}  // namespace engine
