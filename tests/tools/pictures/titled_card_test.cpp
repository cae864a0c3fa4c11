// A part card drawn with another title (the Malay part videos' cards): only its title band
// changes, the English title gives the shipped card itself, and a long title stays on the card.
#include <gtest/gtest.h>

#include <string>

#include "backends/vision/Vision.h"
#include "tools/pictures/PartPictures.h"

namespace el {
namespace {

// The rows the title band covers, and the columns at the card's edges a band must leave alone.
constexpr int kBandTop = 72, kBandBottom = 134, kEdge = 20;

// Whether the cards' pixels differ in the rows [top, bottom) and columns [left, right).
bool differ(const vision::Image& a, const vision::Image& b, int top, int bottom, int left,
            int right) {
  for (int y = top; y < bottom; ++y)
    for (int x = left * 3; x < right * 3; ++x)
      if (a.pixels[size_t(y) * a.width * 3 + size_t(x)] !=
          b.pixels[size_t(y) * b.width * 3 + size_t(x)])
        return true;
  return false;
}

TEST(TitledPartCard, OnlyTheTitleBandChangesAndALongTitleStaysOnTheCard) {
  const tools::EnginePart& belt = tools::engineParts()[11];
  const vision::Image shipped = tools::drawPartCard(belt);
  EXPECT_EQ(tools::drawTitledPartCard(belt, belt.english).pixels, shipped.pixels);

  const int w = tools::kCardWidth, h = tools::kCardHeight;
  for (const std::string title :
       {std::string("Tali sawat pemasaan"), std::string(60, 'W'), std::string("Ä")}) {
    SCOPED_TRACE(title);
    const vision::Image titled = tools::drawTitledPartCard(belt, title);
    ASSERT_EQ(titled.width, w);
    ASSERT_EQ(titled.height, h);
    EXPECT_TRUE(differ(titled, shipped, kBandTop, kBandBottom, 0, w));
    EXPECT_FALSE(differ(titled, shipped, 0, kBandTop, 0, w));
    EXPECT_FALSE(differ(titled, shipped, kBandBottom, h, 0, w));
    EXPECT_FALSE(differ(titled, shipped, 0, h, 0, kEdge));
    EXPECT_FALSE(differ(titled, shipped, 0, h, w - kEdge, w));
  }
}

}  // namespace
}  // namespace el
