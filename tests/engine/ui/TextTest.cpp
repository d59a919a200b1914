/*
 * Tests text from font lookup through line breaking and alignment to the glyph quads handed to the
 * overlay. Most cases create a label on a canvas, size its rectangle and call Layout directly,
 * which returns lines with their characters, x, width and baseline in local units. The last one
 * steps a whole frame and inspects the resulting batch.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Puts one space between lines, standing in for the space dropped at each wrap, so text broken
// only at single spaces comes back unchanged.
std::u32string Joined(const std::vector<Text::Line>& lines) {
  std::u32string all;
  for (const auto& l : lines) all += (all.empty() ? U"" : U" ") + l.chars;
  return all;
}

TEST(Text, FontIsFoundInTheStandardDirectories) {
  EXPECT_FALSE(FindFontFile("DejaVuSans.ttf").empty());
  EXPECT_FALSE(FindFontFile("DejaVuSans-Bold.ttf").empty());
  EXPECT_TRUE(FindFontFile("NoSuchFont-Regular.ttf").empty());
}

TEST(Text, WrapsWithinItsRectangleAtEveryScale) {
  const std::string sentence = "Deflect the bullets back at the shooters and fill the gauge to throw your saber";
  for (float scale : {0.5f, 1.0f, 2.0f}) {
    test::TestWorld tw;
    Text* t = ui::CreateText(tw.world(), "Label", &ui::CreateCanvas(tw.world(), "Canvas")->transform(), sentence, 40,
                             Color::White(), TextAnchor::UpperLeft);
    t->GetComponent<RectTransform>()->SetSizeDelta({300, 400});
    auto lines = t->Layout(scale);
    ASSERT_GT(lines.size(), 2u) << scale;
    for (const auto& l : lines) {
      // The limit stays at 300 for each scale: scale affects the resolution glyphs are measured
      // at, while widths are still reported in local units.
      EXPECT_LE(l.width, 300 + 1e-3f) << scale;
      // The rectangle is centred on the pivot, so its left edge is at -150.
      EXPECT_GE(l.x, -150 - 1e-3f);
    }
    EXPECT_EQ(Joined(lines), DecodeUtf8(sentence)) << "no word lost or split at " << scale;
    // y points up, so a later line has a smaller baseline.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i].baseline, lines[i - 1].baseline);
  }
}

TEST(Text, LongWordBreaksBetweenLettersAndNewlinesStartLines) {
  test::TestWorld tw;
  Text* t = ui::CreateText(tw.world(), "Label", &ui::CreateCanvas(tw.world(), "Canvas")->transform(),
                           "Supercalifragilisticexpialidocious\nok", 40, Color::White());
  t->GetComponent<RectTransform>()->SetSizeDelta({200, 300});
  auto lines = t->Layout();
  // At least two lines for the long word, plus one for the text after the newline.
  ASSERT_GE(lines.size(), 3u);
  for (const auto& l : lines) EXPECT_LE(l.width, 200 + 1e-3f);
  EXPECT_EQ(lines.back().chars, U"ok");
  t->wordWrap = false;
  // With wrapping off, the newline is the only break left.
  EXPECT_EQ(t->Layout().size(), 2u);
}

TEST(Text, AlignmentPlacesLinesInTheRectangle) {
  test::TestWorld tw;
  Text* t = ui::CreateText(tw.world(), "Label", &ui::CreateCanvas(tw.world(), "Canvas")->transform(), "Lives: 3", 40,
                           Color::White());
  t->GetComponent<RectTransform>()->SetSizeDelta({400, 200});  // local x -200..200, y -100..100
  struct {
    TextAnchor a;
    int column, row;  // 0 left/top, 1 centre/middle, 2 right/bottom
  } cases[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2},
               {TextAnchor::UpperRight, 2, 0}, {TextAnchor::LowerLeft, 0, 2}};
  float baselines[3] = {};
  for (auto c : cases) {
    t->alignment = c.a;
    auto lines = t->Layout();
    ASSERT_EQ(lines.size(), 1u);
    const auto& l = lines[0];
    float left = l.x + 200, right = 200 - (l.x + l.width);
    float misplaced = c.column == 0 ? left : c.column == 1 ? left - right : right;
    EXPECT_NEAR(misplaced, 0, 1) << static_cast<int>(c.a);
    // Cases in the same row overwrite one another, leaving one baseline each for top, middle and
    // bottom.
    baselines[c.row] = l.baseline;
  }
  EXPECT_GT(baselines[0], baselines[1]);
  EXPECT_GT(baselines[1], baselines[2]);
  EXPECT_GT(baselines[2], -100);  // the descenders stay inside at the bottom
}

TEST(Text, DrawsGlyphsFromAnAtlasAtTheScreenResolution) {
  test::TestWorld tw;
  tw->SetScreenSize(2160, 3840);  // twice the reference: glyphs at twice the font size
  Text* t = ui::CreateText(tw.world(), "Label", &ui::CreateCanvas(tw.world(), "Canvas")->transform(), "Hi", 40,
                           Color(1, 1, 1, 0.5f));
  tw.Step();
  const auto& batches = tw->System<UiSystem>().overlay().batches();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_TRUE(batches[0].image);
  EXPECT_EQ(batches[0].vertices.size(), 12u);  // two glyph quads
  for (const auto& v : batches[0].vertices) {
    EXPECT_FLOAT_EQ(v.a, 0.5f);
    EXPECT_FLOAT_EQ(v.x, std::round(v.x));  // snapped to whole pixels: crisp
  }
  auto* font = tw->System<UiSystem>().fonts().Get(false);
  ASSERT_NE(font, nullptr);
  // Font size 40 at twice the reference is 80 pixels. Drawing from the 40 pixel atlas and
  // stretching it would blur the glyphs.
  EXPECT_EQ(batches[0].image, font->Atlas(80).image);
  (void)t;
}

}  // namespace
