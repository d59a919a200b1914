/*
 * Turns an image's rectangle, sprite and fill settings into a triangle list, as a plain quad, a
 * nine-part grid with fixed borders, or a fan around the centre. InputsChanged compares those
 * settings with the previous ones, so that Populate needs to run only after a change. Triangles
 * are in the local space of the rectangle passed in, and colours already include the tint. The
 * shared Graphic code here also tells the UiSystem when a graphic is enabled or disabled.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Color Graphic::drawColor() const { return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a}; }

void Graphic::OnEnable() {
  if (auto* ui = world().FindSystem<UiSystem>()) ui->MarkStructureChanged();
}
void Graphic::OnDisable() {
  if (auto* ui = world().FindSystem<UiSystem>()) ui->MarkStructureChanged();
}

void AddQuad(std::vector<UiVertex>& out, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& c) {
  UiVertex bl{min, uvMin, c}, tl{{min.x, max.y}, {uvMin.x, uvMax.y}, c}, tr{max, uvMax, c},
      br{{max.x, min.y}, {uvMax.x, uvMin.y}, c};
  // Both triangles share the diagonal from bottom left to top right and wind the same way.
  out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

void Image::SetFillAmount(float amount) { fillAmount_ = mathf::Clamp01(amount); }

bool Image::InputsChanged(const UiDrawContext& ctx) {
  // Anything Populate reads has to be listed here; a setting left out could change without the
  // mesh being rebuilt.
  Inputs now{sprite.image.get(), sprite.uv, ctx.rect, sprite.border, sprite.pixelsPerUnit, fillAmount_, type,
             fillClockwise, drawColor()};
  if (now == last_) return false;
  last_ = now;
  return true;
}

void Image::Populate(const UiDrawContext& ctx, std::vector<UiVertex>& out, std::shared_ptr<const OverlayImage>& image) {
  image = sprite.image;
  const Rect& r = ctx.rect;
  switch (type) {
    case Type::Simple:
      AddQuad(out, r.min(), r.max(), sprite.uv.min(), sprite.uv.max(), drawColor());
      break;
    case Type::Sliced:
      PopulateSliced(r, out);
      break;
    case Type::Filled:
      PopulateRadial(r, out);
      break;
  }
}

void Image::PopulateSliced(const Rect& r, std::vector<UiVertex>& out) const {
  // Borders are measured in image pixels, so without an image there is nothing to slice.
  if (!sprite.image) {
    AddQuad(out, r.min(), r.max(), {0, 0}, {1, 1}, drawColor());
    return;
  }
  float iw = static_cast<float>(sprite.image->width), ih = static_cast<float>(sprite.image->height);
  float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 1;
  Vector4 b = sprite.border;
  // Borders in layout units; shrunk together when the rectangle is smaller than both.
  float l = b.x / ppu, bo = b.y / ppu, rr = b.z / ppu, t = b.w / ppu;
  // Two borders of 30 in a width of 40 are scaled by 40 / 60 to 20 each, which leaves a middle
  // column of zero width. The test for a positive sum avoids dividing by zero.
  float sx = (l + rr) > r.width && (l + rr) > 0 ? r.width / (l + rr) : 1;
  float sy = (bo + t) > r.height && (bo + t) > 0 ? r.height / (bo + t) : 1;
  l *= sx, rr *= sx, bo *= sy, t *= sy;
  float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  float ys[4] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
  // Texture coordinates use the unshrunk borders, so a squeezed corner still shows its whole
  // artwork, only smaller.
  float us[4] = {sprite.uv.x, sprite.uv.x + b.x / iw, sprite.uv.x + sprite.uv.width - b.z / iw,
                 sprite.uv.x + sprite.uv.width};
  float vs[4] = {sprite.uv.y, sprite.uv.y + b.y / ih, sprite.uv.y + sprite.uv.height - b.w / ih,
                 sprite.uv.y + sprite.uv.height};
  Color c = drawColor();
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        AddQuad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
}

void Image::PopulateRadial(const Rect& r, std::vector<UiVertex>& out) const {
  if (fillAmount_ <= 0 || r.width <= 0 || r.height <= 0) return;
  Vector2 c = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // Angles measured from the top, growing in the fill direction.
  float dir = fillClockwise ? 1.0f : -1.0f;
  // Follows the ray at angle a to the rectangle's edge: the nearer of the vertical and horizontal
  // sides is the one it hits. With half sizes 50 and 20, angle 0 gives the top middle, 20 above
  // the centre. A ray parallel to a side gets a huge distance there instead of a division by zero.
  auto pointAt = [&](float a) {
    Vector2 d{dir * std::sin(a), std::cos(a)};
    float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
  };
  float end = fillAmount_ * 2 * mathf::PI;
  // Breaks at the corners keep every slice on one edge, so the triangles are exact.
  float corner = std::atan2(hw, hh);
  // Room for the start, four corners and the end. A quarter fill of a square uses 0, 45 and 90
  // degrees, hence two triangles; a full one uses all six and gives five.
  float angles[6] = {0};
  size_t count = 1;
  for (float a : {corner, mathf::PI - corner, mathf::PI + corner, 2 * mathf::PI - corner})
    if (a < end) angles[count++] = a;
  angles[count++] = end;
  Color col = drawColor();
  // Maps by position within the full rectangle, so a partial fill uncovers the picture without
  // stretching it.
  auto uvOf = [&](Vector2 p) {
    Vector2 f = (p - r.min()) / r.size();
    return Vector2(sprite.uv.x + f.x * sprite.uv.width, sprite.uv.y + f.y * sprite.uv.height);
  };
  UiVertex centre{c, uvOf(c), col};
  for (size_t i = 0; i + 1 < count; ++i) {
    if (angles[i + 1] <= angles[i]) continue;
    Vector2 a = pointAt(angles[i]), b = pointAt(angles[i + 1]);
    out.push_back(centre);
    out.push_back({a, uvOf(a), col});
    out.push_back({b, uvOf(b), col});
  }
}

}  // namespace engine
