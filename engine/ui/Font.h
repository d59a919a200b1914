#pragma once
// Fonts rasterised with stb_truetype. A Font holds one TrueType file; each pixel size gets
// its own glyph atlas (an OverlayImage, white with coverage in alpha), so text is drawn at
// the screen's real resolution. FontLibrary finds DejaVu Sans (regular and bold) in the
// standard font directories; a font file is loaded once a process, its atlases kept with it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Overlay.h"

namespace engine {

struct Glyph {
  float x0, y0, x1, y1;  // quad relative to the pen on the baseline, pixels, y up
  float u0, v0, u1, v1;
  float advance;  // pixels
};

struct FontAtlas {
  int pixelSize = 0;
  float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
  std::shared_ptr<OverlayImage> image;
  std::unordered_map<char32_t, Glyph> glyphs;
  float lineHeight() const { return ascent - descent + lineGap; }
  // The glyph, or the replacement glyph '?' when the font lacks it.
  const Glyph& Find(char32_t c) const;
};

class Font {
 public:
  // Null when the file cannot be read or is not a font.
  static std::unique_ptr<Font> Load(const std::string& path);
  ~Font();
  // Built on first use and kept.
  const FontAtlas& Atlas(int pixelSize);
  // Kerning between two code points at this pixel size, pixels.
  float Kerning(int pixelSize, char32_t a, char32_t b) const;

 private:
  Font() = default;
  struct Info;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  std::unordered_map<int, std::unique_ptr<FontAtlas>> atlases_;
};

class FontLibrary {
 public:
  // Null (logged once) when DejaVu Sans cannot be found.
  Font* Get(bool bold);

 private:
  Font* regular_ = nullptr;  // loaded once for the process and shared by every world's library
  Font* bold_ = nullptr;
  bool triedRegular_ = false, triedBold_ = false;
};

// Full path of a font file found in the standard font directories, or empty.
std::string FindFontFile(std::string_view fileName);
// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
// The same into out, replacing what it held and keeping its storage.
void DecodeUtf8Into(std::string_view s, std::u32string& out);

}  // namespace engine
