#pragma once
// Text: a label drawn with DejaVu Sans (or Bold). fontSize is in canvas units; glyphs are
// rasterised at fontSize times the canvas scale so they map 1:1 to screen pixels. Lines
// wrap at spaces to the rectangle's width (a word longer than the width breaks between
// letters) and are placed by the alignment; text beyond the rectangle's height still draws.
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;  // UTF-8; '\n' starts a new line
  float fontSize = 36;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;
  float lineSpacing = 1;
  // A soft drop shadow under the glyphs, offset in canvas units.
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.45f};
  Vector2 shadowOffset{0, -3};

  struct Line {
    std::u32string chars;
    float x = 0, baseline = 0, width = 0;  // local layout space, canvas units
  };
  // Lines as they are drawn in the current rectangle at this pixel scale (screen pixels per
  // canvas unit); empty without a font.
  std::vector<Line> Layout(float pixelScale = 1) const;
  // Width and height the whole text needs without wrapping, canvas units.
  Vector2 PreferredSize(float pixelScale = 1) const;

  void Populate(const UiDrawContext& ctx, std::vector<UiVertex>& out,
                std::shared_ptr<const OverlayImage>& image) override;
  // Rasterises the glyph atlas this text needs at this pixel scale now, if it is not yet made,
  // so that showing the text later costs no glyph rasterising (a few milliseconds a size).
  void PrepareFont(FontLibrary& fonts, float pixelScale) const;
  bool pixelSnap() const override { return true; }

 protected:
  // The glyph mesh is laid out again only when the text, its look, the rectangle's size or
  // the pixel scale changed.
  bool InputsChanged(const UiDrawContext& ctx) override;

 private:
  Font* ResolveFont() const;

 public:
  // Storage a layout works in, kept by the text so that laying it out again allocates nothing
  // (a score changing, a marker shown again).
  struct LayoutScratch {
    std::u32string all, line, candidate;  // the decoded text; the wrap's line so far and with the next word
    std::vector<Line> lines;              // the first LayoutIn's count are this layout's
  };

 private:
  // Lays the text out into scratch.lines; returns the number of lines.
  size_t LayoutIn(Font& font, const Rect& r, float pixelScale, LayoutScratch& scratch) const;
  mutable LayoutScratch layout_;
  struct Inputs {
    std::string text;
    float fontSize = 0, lineSpacing = 0, pixelScale = 0;
    bool bold = false, wordWrap = false, shadow = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color shadowColor, color;
    Vector2 shadowOffset{0}, size{0};
    bool operator==(const Inputs&) const = default;
  } last_;
};

}  // namespace engine
