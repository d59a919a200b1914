#pragma once
// Graphic: base of everything the interface draws (images, text, particle bursts). A graphic
// fills triangles in its object's local layout space; the interface system places them on
// the screen through the object's Transform and its canvas, in hierarchy order.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Overlay.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UiSystem;

// A region of an overlay image. border: left, bottom, right, top in image pixels, the parts
// a sliced image keeps unstretched.
struct Sprite {
  std::shared_ptr<const OverlayImage> image;
  Rect uv{0, 0, 1, 1};
  Vector4 border{0, 0, 0, 0};
  float pixelsPerUnit = 1;  // image pixels per canvas unit
};

struct UiVertex {
  Vector2 position;  // local layout space
  Vector2 uv;
  Color color;
};

struct UiDrawContext {
  UiSystem& ui;
  float pixelScale;  // screen pixels per canvas unit
  Rect rect;         // the graphic's rectangle as laid out this frame (local space)
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Whether the pointer can hit it (and is stopped by it).
  bool raycastTarget = true;

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  // color times the tint of a button or toggle driving this graphic.
  Color drawColor() const;
  void SetTint(const Color& tint) { tint_ = tint; }
  const Color& tint() const { return tint_; }

  // Appends a triangle list and names the image it samples (null: flat colour).
  virtual void Populate(const UiDrawContext& ctx, std::vector<UiVertex>& out,
                        std::shared_ptr<const OverlayImage>& image) = 0;
  // Text is snapped to whole screen pixels so that glyphs stay crisp.
  virtual bool pixelSnap() const { return false; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Whether what Populate reads differs from the last call (and keeps it for the next): the
  // interface system populates again only then. By default always (animated graphics).
  virtual bool InputsChanged(const UiDrawContext& ctx) {
    (void)ctx;
    return true;
  }

 private:
  friend class UiSystem;
  Color tint_ = Color::White();
  // What the interface system drew last: the local mesh and its screen vertices.
  std::vector<UiVertex> mesh_;
  std::shared_ptr<const OverlayImage> image_;
  std::vector<OverlayVertex> screen_;
  uint32_t screenTransformVersion_ = 0;
  bool meshValid_ = false, screenValid_ = false;
};

// Appends the two triangles of an axis-aligned quad.
void AddQuad(std::vector<UiVertex>& out, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& c);

}  // namespace engine
