// Text setting with the DejaVu fonts: wrapping, best fit, alignment.
#include "platform/render/gl_text.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

class TextTest : public ::testing::Test {
 protected:
  // When the fonts cannot be opened, the skip here also keeps the test body from running, so the
  // tests below use `fonts` without a null check.
  void SetUp() override {
    std::string error;
    fonts = TextRasterizer::Open(&error);
    if (!fonts) GTEST_SKIP() << error;
  }
  std::unique_ptr<TextRasterizer> fonts;
};

TEST_F(TextTest, WrapsAtSpacesWithinTheWidth) {
  const std::string text = "Reach the finish before the clock runs out; every crash costs the bus strength.";
  // A width of 0 turns wrapping off, so the whole sentence stays on one line.
  auto one = fonts->LayOut(text, 24, false, 0);
  ASSERT_EQ(one.lines.size(), 1u);
  auto wrapped = fonts->LayOut(text, 24, false, 300);
  EXPECT_GT(wrapped.lines.size(), 2u);
  std::string joined;
  for (size_t i = 0; i < wrapped.lines.size(); ++i) {
    EXPECT_LE(wrapped.lineWidths[i], 300) << wrapped.lines[i];
    // Joining with one space must give the text back: a break consumes just the space it falls on,
    // and no word is lost or repeated.
    joined += (i ? " " : "") + wrapped.lines[i];
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(wrapped.height, wrapped.lineSkip * static_cast<int>(wrapped.lines.size()));

  // Line breaks are kept; a word longer than the width keeps its own line.
  auto breaks = fonts->LayOut("A\nB\n\nC", 20, true, 0);
  // The two newlines in a row keep an empty line between them: "A", "B", "" and "C".
  EXPECT_EQ(breaks.lines.size(), 4u);
  auto longWord = fonts->LayOut("x Supercalifragilistic y", 20, false, 40);
  ASSERT_EQ(longWord.lines.size(), 3u);
  EXPECT_EQ(longWord.lines[1], "Supercalifragilistic");
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  // 10 and 60 bound the size, 200 by 80 is the box in units, and the last argument is the pixels
  // per unit. "GO" fits even at the upper bound, so 60 comes back.
  int shortFit = fonts->BestFit("GO", 10, 60, true, true, 200, 80, 1);
  int longFit = fonts->BestFit("A much longer label that needs to shrink to fit", 10, 60, true, true, 200, 80, 1);
  EXPECT_EQ(shortFit, 60);
  EXPECT_LT(longFit, shortFit);
  EXPECT_GE(longFit, 10);
  // Laid out afresh at the chosen size and the same width, so the height is checked apart from
  // BestFit's own measuring.
  auto l = fonts->LayOut("A much longer label that needs to shrink to fit", longFit, true, 200);
  EXPECT_LE(l.height, 80);
  // Twice the pixels per unit: the same size in units still fits.
  EXPECT_EQ(fonts->BestFit("GO", 10, 60, true, true, 200, 80, 2), 60);
  // Nothing fits: the smallest size.
  EXPECT_EQ(fonts->BestFit("Far too long a text for so small a box", 10, 30, false, false, 20, 5, 1), 10);
}

TEST_F(TextTest, LinesAreAlignedInTheBitmap) {
  // The first line sets the bitmap's width; the lone "i" is narrow enough for its ink to show
  // where the line was placed.
  auto layout = fonts->LayOut("WIDE LINE\ni", 30, false, 0);
  auto inkColumns = [&](TextAnchor a) {
    auto bmp = fonts->Render(layout, 30, false, a);
    EXPECT_EQ(bmp.width, layout.width);
    // Starting values for an empty range: if no pixel passes the threshold, `hi` stays -1, which
    // the ASSERT_GE below reports.
    int lo = bmp.width, hi = -1;
    for (int y = layout.lineSkip; y < bmp.height; ++y)  // the second, narrow line
      for (int x = 0; x < bmp.width; ++x)
        if (bmp.alpha[static_cast<size_t>(y) * bmp.width + x] > 128) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
    return std::make_pair(lo, hi);
  };
  auto left = inkColumns(TextAnchor::UpperLeft);
  auto centre = inkColumns(TextAnchor::MiddleCenter);
  auto right = inkColumns(TextAnchor::LowerRight);
  ASSERT_GE(left.second, 0) << "the glyph left ink";
  // For a layout 200 pixels wide, the left ink ends before column 50, the centred ink lies between
  // 66 and 133, and the right ink starts after 150.
  EXPECT_LT(left.second, layout.width / 4);
  EXPECT_GT(centre.first, layout.width / 3);
  EXPECT_LT(centre.second, layout.width * 2 / 3);
  EXPECT_GT(right.first, layout.width * 3 / 4);
}

}  // namespace
}  // namespace vt::test
