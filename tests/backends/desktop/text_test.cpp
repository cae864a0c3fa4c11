// Text measurement and layout: widths add up, lines wrap at spaces inside the rect, long words
// are cut, newlines break, and the nine alignments place the block where they say.

#include <gtest/gtest.h>

#include <algorithm>

#include "backends/desktop/TextLayout.h"

namespace el::desktop {
namespace {

class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fonts = new Fonts;
    std::string error;
    ASSERT_TRUE(fonts->load(std::string(ENGINELAB_SOURCE_ASSETS) + "/fonts", error)) << error;
  }
  static void TearDownTestSuite() {
    delete fonts;
    fonts = nullptr;
  }
  static TextBlock layout(const std::string& text, float w, float h,
                          TextAlign a = TextAlign::TopLeft, bool wrap = true, int px = 20) {
    return layoutText(*fonts, parseRichText(text, Color::black()), w, h, {px, a, wrap, false});
  }
  static Fonts* fonts;
};
Fonts* TextTest::fonts = nullptr;

TEST_F(TextTest, WidthsOfPiecesAddUpAndBoldIsWider) {
  float a = measureText(*fonts, "Engine", 24, false), b = measureText(*fonts, "Lab", 24, false);
  EXPECT_FLOAT_EQ(measureText(*fonts, "EngineLab", 24, false), a + b);
  EXPECT_GT(measureText(*fonts, "EngineLab", 24, true), a + b);
  EXPECT_NEAR(measureText(*fonts, "EngineLab", 48, false), 2 * (a + b), 4);
  EXPECT_GT(measureText(*fonts, "Ombak", 24, false), 0);
}

TEST_F(TextTest, WrapsAtSpacesWithinTheWidth) {
  const std::string text = "Point the camera at a printed marker and an engine part appears";
  float full = measureText(*fonts, text, 20, false);
  TextBlock one = layout(text, full + 1, 100);
  EXPECT_EQ(one.lineWidths.size(), 1u);

  TextBlock many = layout(text, full / 3, 400);
  ASSERT_GE(many.lineWidths.size(), 3u);
  for (float w : many.lineWidths) EXPECT_LE(w, full / 3 + 0.5f);
  // No word is cut: every line but the first starts with a letter that began a word.
  std::string plain = plainText(text);
  int words = int(std::count(plain.begin(), plain.end(), ' ')) + 1;
  EXPECT_LE(int(many.lineWidths.size()), words);

  TextBlock off = layout(text, full / 3, 400, TextAlign::TopLeft, false);
  EXPECT_EQ(off.lineWidths.size(), 1u) << "without wrap the line overflows";
}

TEST_F(TextTest, LongWordsAreCutAndNewlinesBreak) {
  TextBlock cut = layout("Pneumatically", measureText(*fonts, "Pneum", 20, false) + 1, 200);
  EXPECT_GE(cut.lineWidths.size(), 3u);
  TextBlock lines = layout("one\ntwo\n\nfour", 500, 300);
  EXPECT_EQ(lines.lineWidths.size(), 4u);
  EXPECT_EQ(lines.lineWidths[2], 0);
  // Lines go down by the line height.
  float y0 = lines.glyphs.front().y, yLast = lines.glyphs.back().y;
  EXPECT_NEAR(y0 - yLast, 3 * lines.lineHeight, 1.5f);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRect) {
  const float w = 400, h = 200;
  struct Case {
    TextAlign a;
    int col, row;
  } cases[] = {
      {TextAlign::TopLeft, 0, 0},    {TextAlign::Top, 1, 0},    {TextAlign::TopRight, 2, 0},
      {TextAlign::Left, 0, 1},       {TextAlign::Center, 1, 1}, {TextAlign::Right, 2, 1},
      {TextAlign::BottomLeft, 0, 2}, {TextAlign::Bottom, 1, 2}, {TextAlign::BottomRight, 2, 2}};
  for (auto& c : cases) {
    TextBlock b = layout("Quiz", w, h, c.a);
    ASSERT_FALSE(b.glyphs.empty());
    float lw = b.lineWidths[0];
    float x = b.glyphs.front().x, y = b.glyphs.front().y;
    float expectX = c.col == 0 ? 0 : c.col == 1 ? (w - lw) / 2 : w - lw;
    EXPECT_NEAR(x, expectX, 1.0f) << int(c.a);
    // The baseline sits inside the rect, high for top rows and low for bottom ones.
    if (c.row == 0) {
      EXPECT_GT(y, h * 0.75f) << int(c.a);
    }
    if (c.row == 1) {
      EXPECT_NEAR(y, h / 2, 12) << int(c.a);
    }
    if (c.row == 2) {
      EXPECT_LT(y, h * 0.25f) << int(c.a);
    }
    EXPECT_GT(y, 0);
  }
}

TEST_F(TextTest, RunsKeepTheirColourAndIndexesCountThePlainText) {
  auto runs = parseRichText("ab <color=#FF0000>cd</color> <b>e</b>", Color::black());
  TextBlock b = layoutText(*fonts, runs, 500, 100, {20, TextAlign::Left, true, false});
  ASSERT_EQ(b.glyphs.size(), 5u);  // spaces place no glyph
  EXPECT_EQ(b.glyphs[2].color, Color(1, 0, 0, 1));
  EXPECT_EQ(b.glyphs[0].color, Color::black());
  EXPECT_EQ(b.glyphs[2].index, 3);  // "ab " comes before
  EXPECT_EQ(b.glyphs[4].index, 6);
  EXPECT_EQ(decodeUtf8("k\xC3\xA9").size(), 2u);
  EXPECT_EQ(decodeUtf8("\xC3").front(), U'\uFFFD');
}

}  // namespace
}  // namespace el::desktop

namespace el::desktop {
namespace {

TEST_F(TextTest, EveryCodePointHasACaretStopInReadingOrder) {
  const std::string text = "lejang kuasa\nomboh\xC3\xA9";
  TextBlock b = layout(text, 1000, 200);
  // 19 code points: a stop before each and one after the last.
  ASSERT_EQ(b.stops.size(), 20u);
  for (size_t i = 0; i < b.stops.size(); ++i) EXPECT_EQ(b.stops[i].index, int(i));
  EXPECT_EQ(b.stops[0].x, 0);
  EXPECT_GT(b.stops[7].x, b.stops[6].x) << "a space takes room";
  // The line break stands at the end of the first line; the next stop starts the second.
  EXPECT_EQ(b.stops[12].y, b.stops[0].y);
  EXPECT_GT(b.stops[12].x, b.stops[11].x);
  EXPECT_LT(b.stops[13].y, b.stops[0].y);
  EXPECT_EQ(b.stops[13].x, 0);
  EXPECT_EQ(b.stops[19].y, b.stops[13].y);
  EXPECT_GT(b.stops[19].x, b.stops[18].x) << "after the two-byte letter";
  TextBlock empty = layout("", 100, 50);
  ASSERT_EQ(empty.stops.size(), 1u);  // an empty field still has its caret place
}

}  // namespace
}  // namespace el::desktop
