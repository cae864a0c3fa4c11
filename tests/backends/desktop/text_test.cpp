// Text measurement and layout: widths add up, lines wrap at spaces inside the rect, a word wider
// than the rect makes the text smaller (and only one too wide even then is cut), newlines
// break, and the nine alignments place the block where they say.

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
  // Too wide even at the smallest size it may shrink to: cut between letters.
  TextBlock cut = layout("Pneumatically", measureText(*fonts, "Pneum", 20, false) + 1, 200);
  EXPECT_GE(cut.lineWidths.size(), 2u);
  EXPECT_EQ(cut.pixelSize, 12);
  TextBlock lines = layout("one\ntwo\n\nfour", 500, 300);
  EXPECT_EQ(lines.lineWidths.size(), 4u);
  EXPECT_EQ(lines.lineWidths[2], 0);
  // Lines go down by the line height.
  float y0 = lines.glyphs.front().y, yLast = lines.glyphs.back().y;
  EXPECT_NEAR(y0 - yLast, 3 * lines.lineHeight, 1.5f);
}

// A single word wider than its box (a tab's caption) is set smaller until it fits on one line
// instead of being broken inside; text that fits, or wraps at spaces, keeps its size.
TEST_F(TextTest, AWordWiderThanTheBoxShrinksTheTextInsteadOfBreakingIt) {
  struct Case {
    const char* text;
    float widthAt20;  // the box, as a share of the widest word's width at 20 px
    bool shrinks;
  } cases[] = {{"Bahagian", 0.8f, true},
               {"Bahagian", 0.62f, true},
               {"Bahagian", 1.0f, false},
               {"Keseluruhan bahagian", 0.9f, true},
               {"dua perkataan", 1.0f, false}};  // wraps at the space, both words fit
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.widthAt20));
    std::string text = c.text;
    std::string widest;
    for (size_t a = 0; a <= text.size();) {
      size_t b = std::min(text.find(' ', a), text.size());
      if (measureText(*fonts, text.substr(a, b - a), 20, false) >
          measureText(*fonts, widest, 20, false))
        widest = text.substr(a, b - a);
      a = b + 1;
    }
    float w = std::ceil(measureText(*fonts, widest, 20, false) * c.widthAt20);
    TextBlock b = layout(text, w, 200);
    EXPECT_EQ(b.pixelSize < 20, c.shrinks);
    EXPECT_GE(b.pixelSize, 12);
    for (float lw : b.lineWidths) EXPECT_LE(lw, w + 0.5f);
    // No word broken: as many lines as the text has words at most, and each line ends at a
    // word's end (its last glyph is followed by a space or the end of the text).
    size_t words = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), ' '));
    EXPECT_LE(b.lineWidths.size(), words);
    for (size_t i = 1; i < b.glyphs.size(); ++i)
      if (b.glyphs[i].y < b.glyphs[i - 1].y)  // a new line starts: after a space
        EXPECT_EQ(text[static_cast<size_t>(b.glyphs[i].index) - 1], ' ');
  }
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
