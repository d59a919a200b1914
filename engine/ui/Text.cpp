/*
 * Breaks UTF-8 text into lines, aligns them in the rectangle and emits one textured quad per
 * visible glyph. Measuring and wrapping work in screen pixels against an atlas made for the scaled
 * font size, and results are divided by the pixel scale to return to canvas units. Populate lays
 * out into storage kept by the object and draws from it, while Layout uses storage of its own and
 * leaves the kept one alone. PreferredSize borrows only the decoded-text buffer of the kept
 * storage.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Size 36 at scale 1.5 asks for a 54 pixel atlas; tiny sizes stop at 1. Drawing, measuring and
// PrepareFont must all use this rounding to reach the same atlas.
int PixelSizeFor(float fontSize, float pixelScale) {
  return std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
}

// Kerning is added only between pairs inside the run, as the pen does in Populate, so measured and
// drawn widths agree.
float MeasureRun(Font& font, const FontAtlas& atlas, std::u32string_view s, size_t from, size_t to) {
  float w = 0;
  for (size_t i = from; i < to; ++i) {
    w += atlas.Find(s[i]).advance;
    if (i + 1 < to) w += font.Kerning(atlas.pixelSize, s[i], s[i + 1]);
  }
  return w;
}

// Lines written over those of the last layout: a layout of as many lines or fewer reuses
// their storage.
struct LineWriter {
  std::vector<Text::Line>& lines;
  size_t used = 0;
  void Add(std::u32string_view chars) {
    // Entries past `used` may still hold lines of an earlier, longer layout, so readers must stop
    // at the count and not at the vector's size.
    if (used == lines.size()) lines.emplace_back();
    lines[used++].chars.assign(chars);
  }
};

// Greedy wrap of one paragraph into lines no wider than maxWidth pixels.
void WrapParagraph(Font& font, const FontAtlas& atlas, std::u32string_view para, float maxWidth, bool wrap,
                   LineWriter& lines, Text::LayoutScratch& scratch) {
  // An empty paragraph still adds a line, which is what gives blank lines their height.
  if (!wrap || para.empty()) {
    lines.Add(para);
    return;
  }
  std::u32string& line = scratch.line;
  std::u32string& candidate = scratch.candidate;
  line.clear();
  size_t i = 0;
  while (i < para.size()) {
    size_t wordEnd = para.find(U' ', i);
    if (wordEnd == std::u32string_view::npos) wordEnd = para.size();
    std::u32string_view word = para.substr(i, wordEnd - i);
    candidate.assign(line);
    if (!line.empty()) candidate.push_back(U' ');
    candidate.append(word);
    if (MeasureRun(font, atlas, candidate, 0, candidate.size()) <= maxWidth) {
      // Swapping rather than copying keeps the storage of both buffers in use.
      line.swap(candidate);
    } else {
      if (!line.empty()) lines.Add(line);
      line.clear();
      // A word wider than the line breaks between letters.
      size_t from = 0;
      while (from < word.size()) {
        // At least one letter is taken even if it is wider than the line, or the loop would never
        // advance. With 10 pixel letters and a width of 35, "abcdefgh" gives "abc" and "def", and
        // "gh" stays as the open line that the next word may join.
        size_t to = from + 1;
        while (to < word.size() && MeasureRun(font, atlas, word, from, to + 1) <= maxWidth) ++to;
        if (to == word.size()) {
          line.assign(word.substr(from));
          break;
        }
        lines.Add(word.substr(from, to - from));
        from = to;
      }
    }
    i = wordEnd + 1;
  }
  lines.Add(line);
}

}  // namespace

Font* Text::ResolveFont() const { return world().System<UiSystem>().fonts().Get(bold); }

std::vector<Text::Line> Text::Layout(float pixelScale) const {
  Font* font = ResolveFont();
  RectTransform* rt = rectTransform();
  if (!font || !rt) return {};
  LayoutScratch scratch;
  const size_t n = LayoutIn(*font, rt->rect(), pixelScale, scratch);
  scratch.lines.resize(n);
  return std::move(scratch.lines);
}

size_t Text::LayoutIn(Font& fontRef, const Rect& r, float pixelScale, LayoutScratch& scratch) const {
  if (pixelScale <= 0) return 0;
  Font* font = &fontRef;
  const FontAtlas& atlas = font->Atlas(PixelSizeFor(fontSize, pixelScale));
  // Work in whole screen pixels relative to the rectangle, then convert back.
  float maxWidth = r.width * pixelScale;
  LineWriter lines{scratch.lines};
  DecodeUtf8Into(text, scratch.all);
  const std::u32string_view all = scratch.all;
  // Runs at least once, and a trailing newline yields a final empty line, so the count is never
  // zero and `count - 1` below cannot wrap around.
  for (size_t start = 0;;) {
    size_t nl = all.find(U'\n', start);
    WrapParagraph(*font, atlas, all.substr(start, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - start),
                  maxWidth, wordWrap, lines, scratch);
    if (nl == std::u32string_view::npos) break;
    start = nl + 1;
  }
  const size_t count = lines.used;
  float lineHeight = std::round(atlas.lineHeight() * lineSpacing);
  // The last line needs only its ascent and descent, not a full line step: three lines with step
  // 40, ascent 30 and descent -10 take 80 + 40 = 120.
  float total = lineHeight * static_cast<float>(count - 1) + (atlas.ascent - atlas.descent);
  // Relies on TextAnchor being declared row by row, three to a row: MiddleRight is 5, giving
  // column 2 and row 1. Reordering the enum breaks alignment.
  int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float heightPx = r.height * pixelScale;
  // Text taller than the rectangle makes this negative for middle and lower rows. With height 200
  // and total 120, the middle row gives 40, and an ascent of 30 puts the first baseline at 130.
  float top = row == 0 ? 0 : row == 1 ? (heightPx - total) * 0.5f : heightPx - total;  // from the top edge down
  float firstBaseline = std::round(heightPx - top - atlas.ascent);
  for (size_t i = 0; i < count; ++i) {
    Line& l = scratch.lines[i];
    float w = MeasureRun(*font, atlas, l.chars, 0, l.chars.size());
    float x = column == 0 ? 0 : column == 1 ? (maxWidth - w) * 0.5f : maxWidth - w;
    l.x = r.x + std::round(x) / pixelScale;
    l.baseline = r.y + (firstBaseline - lineHeight * static_cast<float>(i)) / pixelScale;
    l.width = w / pixelScale;
  }
  return count;
}

Vector2 Text::PreferredSize(float pixelScale) const {
  Font* font = ResolveFont();
  if (!font || pixelScale <= 0) return {0, 0};
  const FontAtlas& atlas = font->Atlas(PixelSizeFor(fontSize, pixelScale));
  DecodeUtf8Into(text, layout_.all);
  const std::u32string_view all = layout_.all;
  float widest = 0;
  int count = 0;
  // The break skips the increment, so the count ends as the number of newlines, one less than the
  // lines, as the height formula below needs.
  for (size_t start = 0;; ++count) {
    size_t nl = all.find(U'\n', start);
    size_t end = nl == std::u32string::npos ? all.size() : nl;
    widest = std::max(widest, MeasureRun(*font, atlas, all, start, end));
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  float h = std::round(atlas.lineHeight() * lineSpacing) * static_cast<float>(count) + (atlas.ascent - atlas.descent);
  return Vector2(widest, h) / pixelScale;
}

// Also records the inputs it compares, so a second call with nothing altered returns false; a
// caller that gets true has to rebuild the mesh then.
bool Text::InputsChanged(const UiDrawContext& ctx) {
  const Color c = drawColor();
  const Vector2 size = ctx.rect.size();
  if (last_.text == text && last_.fontSize == fontSize && last_.lineSpacing == lineSpacing &&
      last_.pixelScale == ctx.pixelScale && last_.bold == bold && last_.wordWrap == wordWrap && last_.shadow == shadow &&
      last_.alignment == alignment && last_.shadowColor == shadowColor && last_.color == c &&
      last_.shadowOffset == shadowOffset && last_.size == size)
    return false;
  last_.text = text;  // assigned, not rebuilt: a new score of the same length allocates nothing
  last_.fontSize = fontSize;
  last_.lineSpacing = lineSpacing;
  last_.pixelScale = ctx.pixelScale;
  last_.bold = bold;
  last_.wordWrap = wordWrap;
  last_.shadow = shadow;
  last_.alignment = alignment;
  last_.shadowColor = shadowColor;
  last_.color = c;
  last_.shadowOffset = shadowOffset;
  last_.size = size;
  return true;
}

void Text::PrepareFont(FontLibrary& fonts, float pixelScale) const {
  if (Font* font = fonts.Get(bold)) font->Atlas(PixelSizeFor(fontSize, pixelScale));
}

void Text::Populate(const UiDrawContext& ctx, std::vector<UiVertex>& out, std::shared_ptr<const OverlayImage>& image) {
  Font* font = ctx.ui.fonts().Get(bold);
  if (!font || text.empty()) return;
  const FontAtlas& atlas = font->Atlas(PixelSizeFor(fontSize, ctx.pixelScale));
  image = atlas.image;
  float inv = 1.0f / ctx.pixelScale;
  const size_t count = LayoutIn(*font, ctx.rect, ctx.pixelScale, layout_);
  // One layout serves both the shadow and the text; only offset and colour differ between the
  // passes.
  auto emit = [&](Vector2 offset, const Color& c) {
    for (size_t n = 0; n < count; ++n) {
      const Line& l = layout_.lines[n];
      float pen = 0;
      for (size_t i = 0; i < l.chars.size(); ++i) {
        const Glyph& g = atlas.Find(l.chars[i]);
        // Glyphs without width, such as a blank, draw nothing but still move the pen.
        if (g.x1 > g.x0) {
          Vector2 o = Vector2(l.x, l.baseline) + offset;
          // The pen is rounded only for placing, so fractions do not build up: advances of 7.4 put
          // glyphs at 0, 7 and 15 pixels.
          AddQuad(out, o + Vector2(std::round(pen) + g.x0, g.y0) * inv, o + Vector2(std::round(pen) + g.x1, g.y1) * inv, {g.u0, g.v0},
                  {g.u1, g.v1}, c);
        }
        pen += g.advance;
        if (i + 1 < l.chars.size()) pen += font->Kerning(atlas.pixelSize, l.chars[i], l.chars[i + 1]);
      }
    }
  };
  Color c = drawColor();
  if (shadow) {
    Color s = shadowColor;
    // Scaling by the text's alpha fades both together: 0.45 under half-transparent text becomes
    // 0.225.
    s.a *= c.a;
    // Emitted before the text so that it lies underneath, and moved by whole pixels: -3 at scale
    // 1.5 is -4.5, rounded to -5.
    emit(Vector2(std::round(shadowOffset.x * ctx.pixelScale), std::round(shadowOffset.y * ctx.pixelScale)) * inv, s);
  }
  emit({0, 0}, c);
}

}  // namespace engine
