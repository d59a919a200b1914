#pragma once
// RectTransform: the layout rectangle of an interface object, kept beside its Transform.
// Units are canvas units (reference pixels of the canvas scaler). The rectangle is placed by
// anchors (fractions of the parent's rectangle), a pivot (fraction of its own rectangle),
// the anchored position (pivot relative to the anchor reference point) and sizeDelta (size
// beyond the anchors' span). The Transform's local position follows the layout; moving the
// Transform directly (world position of a widget) moves the anchored position with it.
#include <array>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  // Pivot position relative to the anchor reference point, canvas units.
  Vector2 anchoredPosition();
  // Anchor and pivot changes keep the anchored position (the rectangle moves, as authored).
  void SetAnchorMin(Vector2 a);
  void SetAnchorMax(Vector2 a);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 p);
  void SetSizeDelta(Vector2 s);
  void SetAnchoredPosition(Vector2 p);
  // Stretches to the parent's rectangle with these insets (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Sets the size along an axis, whatever the anchors span.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Own rectangle in local space (the pivot is the origin).
  Rect rect() const;
  // The parent's rectangle in the parent's local space; a zero rectangle without a parent.
  Rect parentRect() const;
  RectTransform* parentRectTransform() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // Corners on the screen (pixels, origin bottom-left), same order, through the canvas.
  std::array<Vector2, 4> GetScreenCorners() const;
  Vector2 screenCenter() const;

  // Writes the layout into the Transform (adopting any direct move first); setters call it
  // for this object.
  void Sync();
  // The same, and the rectangle, within a parent rectangle already known: the interface
  // system lays out top-down every frame with these, without looking anything up.
  void SyncWithin(const Rect& parentRect);
  Rect RectWithin(const Rect& parentRect) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Canvas;
  Vector2 AnchorReference(const Rect& parentRect) const;
  bool DrivenByCanvas() const;

  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 anchoredPosition_{0, 0};
  // What the last Sync wrote, to notice a direct move of the Transform.
  Vector3 written_{0, 0, 0};
  Vector2 writtenReference_{0, 0};
  bool synced_ = false;
};

}  // namespace engine
