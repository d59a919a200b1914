#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

int PixelSizeFor(float fontSize, float pixelScale) {
  return std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
}

float MeasureRun(Font& font, const FontAtlas& atlas, const std::u32string& s, size_t from, size_t to) {
  float w = 0;
  for (size_t i = from; i < to; ++i) {
    w += atlas.Find(s[i]).advance;
    if (i + 1 < to) w += font.Kerning(atlas.pixelSize, s[i], s[i + 1]);
  }
  return w;
}

// Greedy wrap of one paragraph into lines no wider than maxWidth pixels.
void WrapParagraph(Font& font, const FontAtlas& atlas, const std::u32string& para, float maxWidth, bool wrap,
                   std::vector<std::u32string>& lines) {
  if (!wrap || para.empty()) {
    lines.push_back(para);
    return;
  }
  std::u32string line;
  size_t i = 0;
  while (i < para.size()) {
    size_t wordEnd = para.find(U' ', i);
    if (wordEnd == std::u32string::npos) wordEnd = para.size();
    std::u32string word = para.substr(i, wordEnd - i);
    std::u32string candidate = line.empty() ? word : line + U' ' + word;
    if (MeasureRun(font, atlas, candidate, 0, candidate.size()) <= maxWidth) {
      line = candidate;
    } else {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      // A word wider than the line breaks between letters.
      size_t from = 0;
      while (from < word.size()) {
        size_t to = from + 1;
        while (to < word.size() && MeasureRun(font, atlas, word, from, to + 1) <= maxWidth) ++to;
        if (to == word.size()) {
          line = word.substr(from);
          break;
        }
        lines.push_back(word.substr(from, to - from));
        from = to;
      }
    }
    i = wordEnd + 1;
  }
  lines.push_back(line);
}

}  // namespace

Font* Text::ResolveFont() const { return world().System<UiSystem>().fonts().Get(bold); }

std::vector<Text::Line> Text::Layout(float pixelScale) const {
  Font* font = ResolveFont();
  RectTransform* rt = rectTransform();
  if (!font || !rt) return {};
  return LayoutIn(*font, rt->rect(), pixelScale);
}

std::vector<Text::Line> Text::LayoutIn(Font& fontRef, const Rect& r, float pixelScale) const {
  std::vector<Line> out;
  if (pixelScale <= 0) return out;
  Font* font = &fontRef;
  const FontAtlas& atlas = font->Atlas(PixelSizeFor(fontSize, pixelScale));
  // Work in whole screen pixels relative to the rectangle, then convert back.
  float maxWidth = r.width * pixelScale;
  std::vector<std::u32string> lines;
  std::u32string all = DecodeUtf8(text);
  for (size_t start = 0;;) {
    size_t nl = all.find(U'\n', start);
    WrapParagraph(*font, atlas, all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start),
                  maxWidth, wordWrap, lines);
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  float lineHeight = std::round(atlas.lineHeight() * lineSpacing);
  float total = lineHeight * static_cast<float>(lines.size() - 1) + (atlas.ascent - atlas.descent);
  int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float heightPx = r.height * pixelScale;
  float top = row == 0 ? 0 : row == 1 ? (heightPx - total) * 0.5f : heightPx - total;  // from the top edge down
  float firstBaseline = std::round(heightPx - top - atlas.ascent);
  for (size_t i = 0; i < lines.size(); ++i) {
    Line l;
    l.chars = lines[i];
    float w = MeasureRun(*font, atlas, l.chars, 0, l.chars.size());
    float x = column == 0 ? 0 : column == 1 ? (maxWidth - w) * 0.5f : maxWidth - w;
    l.x = r.x + std::round(x) / pixelScale;
    l.baseline = r.y + (firstBaseline - lineHeight * static_cast<float>(i)) / pixelScale;
    l.width = w / pixelScale;
    out.push_back(std::move(l));
  }
  return out;
}

Vector2 Text::PreferredSize(float pixelScale) const {
  Font* font = ResolveFont();
  if (!font || pixelScale <= 0) return {0, 0};
  const FontAtlas& atlas = font->Atlas(PixelSizeFor(fontSize, pixelScale));
  std::u32string all = DecodeUtf8(text);
  float widest = 0;
  int count = 0;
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

bool Text::InputsChanged(const UiDrawContext& ctx) {
  const Color c = drawColor();
  const Vector2 size = ctx.rect.size();
  if (last_.text == text && last_.fontSize == fontSize && last_.lineSpacing == lineSpacing &&
      last_.pixelScale == ctx.pixelScale && last_.bold == bold && last_.wordWrap == wordWrap && last_.shadow == shadow &&
      last_.alignment == alignment && last_.shadowColor == shadowColor && last_.color == c &&
      last_.shadowOffset == shadowOffset && last_.size == size)
    return false;
  last_ = Inputs{text, fontSize, lineSpacing, ctx.pixelScale, bold, wordWrap, shadow, alignment, shadowColor, c,
                 shadowOffset, size};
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
  std::vector<Line> lines = LayoutIn(*font, ctx.rect, ctx.pixelScale);
  auto emit = [&](Vector2 offset, const Color& c) {
    for (const Line& l : lines) {
      float pen = 0;
      for (size_t i = 0; i < l.chars.size(); ++i) {
        const Glyph& g = atlas.Find(l.chars[i]);
        if (g.x1 > g.x0) {
          Vector2 o = Vector2(l.x, l.baseline) + offset;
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
    s.a *= c.a;
    emit(Vector2(std::round(shadowOffset.x * ctx.pixelScale), std::round(shadowOffset.y * ctx.pixelScale)) * inv, s);
  }
  emit({0, 0}, c);
}

}  // namespace engine
