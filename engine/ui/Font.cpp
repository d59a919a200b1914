/*
 * Finds font files, rasterises their glyphs into one atlas per pixel size, and decodes UTF-8 into
 * the code points used to look glyphs up. FontLibrary::Get searches the font directories once per
 * style and takes the font from a process-wide table, so libraries share fonts and atlases.
 * Font::Atlas builds an atlas on the first request for a size and returns the kept one afterwards.
 * Only the code points in kRanges are baked; FontAtlas::Find answers others with '?'.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {

// Code points baked into every atlas: ASCII, Latin-1, and a few symbols labels use.
struct Range {
  int first, count;
};
// Each entry is a first code point and a count, so {32, 95} covers 32 to 126. It must keep
// including '?', which Find fetches with at() and which would throw if absent.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2022, 1}, {0x2026, 1}, {0x2190, 4}, {0x2713, 1}, {0x2715, 1}};

}  // namespace

struct Font::Info {
  stbtt_fontinfo font;
};

Font::~Font() = default;

const Glyph& FontAtlas::Find(char32_t c) const {
  auto it = glyphs.find(c);
  if (it != glyphs.end()) return it->second;
  return glyphs.at(U'?');
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::unique_ptr<Font> f(new Font);
  // stb_truetype keeps a pointer into these bytes instead of copying them, so data_ must stay
  // unchanged for as long as info_ is used.
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->info_ = std::make_unique<Info>();
  // Index 0 picks the first font of a collection or the only one in a plain file; a negative
  // offset means the data is not a font.
  int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) return nullptr;
  return f;
}

const FontAtlas& Font::Atlas(int pixelSize) {
  // Sizes below 1 share the atlas of size 1, and Kerning clamps the same way so that its scale
  // matches.
  pixelSize = std::max(1, pixelSize);
  auto it = atlases_.find(pixelSize);
  if (it != atlases_.end()) return *it->second;

  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = pixelSize;
  // Scales font units so that ascent minus descent equals pixelSize; the line gap comes on top of
  // that.
  float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
  atlas->ascent = asc * scale;
  atlas->descent = desc * scale;
  atlas->lineGap = gap * scale;

  size_t total = 0;
  for (const Range& r : kRanges) total += static_cast<size_t>(r.count);
  // Sized in full before the ranges are set up, since each range points into this array and a
  // reallocation would leave those pointers dangling.
  std::vector<stbtt_packedchar> packed(total);
  std::vector<stbtt_pack_range> ranges;
  size_t at = 0;
  for (const Range& r : kRanges) {
    stbtt_pack_range pr{};
    pr.font_size = static_cast<float>(pixelSize);
    pr.first_unicode_codepoint_in_range = r.first;
    pr.num_chars = r.count;
    pr.chardata_for_range = packed.data() + at;
    ranges.push_back(pr);
    at += static_cast<size_t>(r.count);
  }
  // Grow the atlas until every glyph fits, then rasterise them once, at that size: packing alone
  // is cheap, and a large font used to render its glyphs into every smaller size it outgrew.
  int w = 256, h = 256;
  std::vector<stbrp_rect> rects(total);
  const int rangeCount = static_cast<int>(ranges.size());
  // Captures w and h by reference, so each call packs at the size the loop below has reached. The
  // one pixel of padding keeps neighbouring glyphs from bleeding into each other when the atlas is
  // filtered.
  const auto pack = [&](unsigned char* pixels) {  // pixels: w × h, cleared here; null: pack only
    for (stbtt_packedchar& c : packed) c.x0 = c.y0 = c.x1 = c.y1 = 0;  // unpacked until rendered
    stbtt_pack_context pc;
    stbtt_PackBegin(&pc, pixels, w, h, 0, 1, nullptr);
    const int n = stbtt_PackFontRangesGatherRects(&pc, &info_->font, ranges.data(), rangeCount, rects.data());
    stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
    if (pixels) stbtt_PackFontRangesRenderIntoRects(&pc, &info_->font, ranges.data(), rangeCount, rects.data());
    stbtt_PackEnd(&pc);
    return std::all_of(rects.begin(), rects.begin() + n, [](const stbrp_rect& r) { return r.was_packed != 0; });
  };
  // Doubles width and height in turn: 256 x 256, 512 x 256, 512 x 512 and so on. It stops at 8192
  // x 4096 even if glyphs are left over; those keep their zeroed entries and draw as empty quads.
  while (!pack(nullptr) && w < 8192) {
    if (w == h) w *= 2; else h *= 2;
  }
  std::vector<unsigned char> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Packs again at the final size, this time with pixels, which also fills in the glyph metrics
  // read below.
  pack(coverage.data());

  auto image = std::make_shared<OverlayImage>();
  image->width = w;
  image->height = h;
  image->rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // Rows go bottom to top in an OverlayImage.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // stb_truetype writes the top row first, so source row 0 lands in row h - 1.
      size_t dst = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      image->rgba[dst] = image->rgba[dst + 1] = image->rgba[dst + 2] = 255;
      image->rgba[dst + 3] = coverage[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    }
  atlas->image = image;

  at = 0;
  // Must visit the ranges in the order they were laid out in packed, because at is the only link
  // between a code point and its entry.
  for (const Range& r : kRanges)
    for (int i = 0; i < r.count; ++i, ++at) {
      const stbtt_packedchar& p = packed[at];
      Glyph g;
      g.x0 = p.xoff;
      g.x1 = p.xoff + (p.x1 - p.x0);
      // stb_truetype measures y downwards from the baseline, so signs and ends swap: yoff -10 with
      // a height of 12 gives y0 = -2 and y1 = 10.
      g.y0 = -(p.yoff + (p.y1 - p.y0));
      g.y1 = -p.yoff;
      g.u0 = p.x0 / static_cast<float>(w);
      g.u1 = p.x1 / static_cast<float>(w);
      // The v axis is flipped to match the reversed rows: a glyph in packed rows 0 to 64 of 256
      // gets v from 0.75 to 1.
      g.v0 = 1.0f - p.y1 / static_cast<float>(h);
      g.v1 = 1.0f - p.y0 / static_cast<float>(h);
      g.advance = p.xadvance;
      atlas->glyphs[static_cast<char32_t>(r.first + i)] = g;
    }
  // The map holds pointers, so references returned earlier stay valid when more sizes are added.
  return *(atlases_[pixelSize] = std::move(atlas));
}

float Font::Kerning(int pixelSize, char32_t a, char32_t b) const {
  float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(std::max(1, pixelSize)));
  return scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b)));
}

std::string FindFontFile(std::string_view fileName) {
  namespace fs = std::filesystem;
  // Searched in order and the first hit wins, so the directory from the environment override comes
  // before the user's and the system's.
  std::vector<fs::path> dirs;
  if (const char* d = std::getenv("DEFLECT_FONT_DIR")) dirs.emplace_back(d);
  if (const char* d = std::getenv("XDG_DATA_HOME")) dirs.emplace_back(fs::path(d) / "fonts");
  if (const char* d = std::getenv("HOME")) {
    dirs.emplace_back(fs::path(d) / ".local/share/fonts");
    dirs.emplace_back(fs::path(d) / ".fonts");
  }
  std::string dataDirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "/usr/local/share:/usr/share";
  // Splits at colons and skips empty parts: "/a::/b" yields /a/fonts and /b/fonts.
  for (size_t start = 0; start <= dataDirs.size();) {
    size_t end = dataDirs.find(':', start);
    if (end == std::string::npos) end = dataDirs.size();
    if (end > start) dirs.emplace_back(fs::path(dataDirs.substr(start, end - start)) / "fonts");
    start = end + 1;
  }
  for (const fs::path& dir : dirs) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    // Tries the directory itself before the slower recursive walk. Errors go into ec instead of
    // being thrown, and a failed walk just moves on to the next directory.
    if (fs::exists(dir / fileName, ec)) return (dir / fileName).string();
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
      if (it->path().filename() == fileName) return it->path().string();
  }
  return {};
}

namespace {

// A font file loaded once for the process, its atlases with it: they are the same for every
// world, and rasterising them again cost each new scene several milliseconds. A file that
// cannot be loaded is not kept, so the next world tries (and warns) again. Game thread only.
Font* LoadShared(const std::string& path) {
  static std::map<std::string, std::unique_ptr<Font>> loaded;
  // A failed load leaves a null entry, which the test below treats as not loaded.
  std::unique_ptr<Font>& font = loaded[path];
  if (!font) font = Font::Load(path);
  return font.get();
}

}  // namespace

Font* FontLibrary::Get(bool bold) {
  Font*& slot = bold ? bold_ : regular_;
  bool& tried = bold ? triedBold_ : triedRegular_;
  if (!tried) {
    // Set before the search, so a missing font costs this library one directory scan and not one
    // per call.
    tried = true;
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::string path = FindFontFile(file);
    if (!path.empty()) slot = LoadShared(path);
    if (!slot) Debug::LogWarningOnce(file, "ui", std::string("font not found: ") + file + " (install fonts-dejavu-core)");
  }
  // Missing bold falls back to regular, so the result is null only when neither loads.
  if (!slot && bold) return Get(false);
  return slot;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  DecodeUtf8Into(s, out);
  return out;
}

void DecodeUtf8Into(std::string_view s, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes announced by the lead byte, or -1 for a byte that
    // cannot start a sequence.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for n = 1, 2 or 3. For E2 82 AC it
    // keeps 2, and the two following bytes add six bits each to give U+20AC.
    char32_t cp = n == 0 ? c : (c & (0x3F >> n));
    bool ok = true;
    for (int k = 1; k <= n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a bad sequence only the lead byte is skipped, so a valid character behind it survives:
    // C3 41 decodes to U+FFFD and then 'A'.
    i += ok ? static_cast<size_t>(n) + 1 : 1;
  }
}

}  // namespace engine
