#include "panel/page_font.h"

#include <gtest/gtest.h>

#include <map>

#include "unifont_fixture.h"

namespace {

// Counts how often each code point is rendered.
class CountingSource : public TGlyphSource {
 public:
  explicit CountingSource(std::map<char32_t, int>& counts)
      : inner_(OpenUnifontGlyphSource()), counts_(counts) {}
  TGlyphBitmap Render(char32_t cp) override {
    ++counts_[cp];
    return inner_->Render(cp);
  }
  std::string Name() const override { return inner_->Name(); }

 private:
  std::unique_ptr<TGlyphSource> inner_;
  std::map<char32_t, int>& counts_;
};

}  // namespace

using PageFont = UnifontTest;

TEST(PageFontCache, EachCharacterIsRenderedOnce) {
  std::map<char32_t, int> counts;
  TPageFont font(std::make_unique<CountingSource>(counts));
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, font);
  for (int i = 0; i < 20; ++i)
    canvas.TextOut(0, 0, "\xd6\xb5\xd6\xb5 A \xa1\x30\xd6");  // 值值 A, two bad bytes
  EXPECT_EQ(counts[U'值'], 1);
  EXPECT_EQ(counts[U'A'], 1);  // ASCII is rendered up front
  EXPECT_EQ(counts[U'?'], 1);
}

TEST_F(PageFont, CellsAreEightPixelsPerByteWhateverTheFontAdvance) {
  // "A" after a double-byte character starts at x = 16, after an ASCII one at 8.
  const TPageCanvas alone = Drawn("A");
  EXPECT_TRUE(SameBlock(Drawn("\xd6\xb5"
                              "A"),
                        16, 0, alone, 0, 0, 8, 16));
  EXPECT_TRUE(SameBlock(Drawn("BA"), 8, 0, alone, 0, 0, 8, 16));
  EXPECT_GT(LitCount(alone, 0, 0, 8, 16), 0);
  EXPECT_EQ(LitCount(alone, 8, 0, 128, 144), 0);
}

TEST_F(PageFont, GlyphsSitOnTheBaselineInsideTheirRow) {
  const TPageCanvas c = Drawn("gA\xd6\xb5", 0, 40);
  EXPECT_EQ(LitCount(c, 0, 0, 128, 40), 0);
  EXPECT_EQ(LitCount(c, 0, 56, 128, 144), 0);
  // "A" stands on the baseline: its lowest ink is row 13; "g" descends below it.
  int lowestA = -1, lowestG = -1;
  for (int y = 0; y < 16; ++y) {
    if (LitCount(c, 8, 40 + y, 16, 41 + y)) lowestA = y;
    if (LitCount(c, 0, 40 + y, 8, 41 + y)) lowestG = y;
  }
  EXPECT_EQ(lowestA, 13);
  EXPECT_GT(lowestG, 13);
}

TEST_F(PageFont, BadBytesDrawAsQuestionMarksAndControlBytesAsBlanks) {
  const TPageCanvas question = Drawn("?");
  // 0x81 and 0xA1 need a trail byte and "0" is none: each is "?" in one cell
  // and the "0" after it is drawn as itself.
  for (const char* text : {"\xa1"
                           "0",
                           "\x81"
                           "0"}) {
    const TPageCanvas c = Drawn(text);
    EXPECT_TRUE(SameBlock(c, 0, 0, question, 0, 0, 8, 16)) << testing::PrintToString(text);
    EXPECT_TRUE(SameBlock(c, 8, 0, Drawn("0"), 0, 0, 8, 16)) << testing::PrintToString(text);
  }
  // A lead byte cut off at the end is one "?".
  EXPECT_TRUE(SameBlock(Drawn("A\xd6"), 8, 0, question, 0, 0, 8, 16));
  EXPECT_EQ(LitCount(Drawn("A\xd6"), 16, 0, 128, 16), 0);
  // A control byte is an empty cell that still takes its place.
  const TPageCanvas ctl = Drawn(
      "\x01\x7f"
      "A");
  EXPECT_EQ(LitCount(ctl, 0, 0, 16, 16), 0);
  EXPECT_TRUE(SameBlock(ctl, 16, 0, Drawn("A"), 0, 0, 8, 16));
  // 0x80 is one character of its own in code page 936.
  EXPECT_GT(LitCount(Drawn("\x80"), 0, 0, 8, 16), 0);
  EXPECT_TRUE(SameBlock(Drawn("\x80"
                              "0"),
                        8, 0, Drawn("0"), 0, 0, 8, 16));
}

TEST_F(PageFont, TextIsCutAtTheCanvasEdges) {
  // A double-byte character straddling x = 128 keeps its left half only.
  const std::string fifteen(15, ' ');
  const TPageCanvas straddle = Drawn(fifteen + "\xd6\xb5");
  EXPECT_TRUE(SameBlock(straddle, 120, 0, Drawn("\xd6\xb5"), 0, 0, 8, 16));
  // A 17-cell line looks exactly like its first 16 cells.
  const std::string sixteen = "HHHHHHHHHHHHHHHH";
  EXPECT_EQ(Drawn(sixteen + "H"), Drawn(sixteen));
  EXPECT_GT(LitCount(Drawn(sixteen), 120, 0, 128, 16), 0);
  // Off the bottom, the left and the top: no crash and only the visible part drawn.
  EXPECT_TRUE(SameBlock(Drawn("H", 0, 136), 0, 136, Drawn("H"), 0, 0, 8, 8));
  EXPECT_TRUE(SameBlock(Drawn("AB", -8, 0), 0, 0, Drawn("B"), 0, 0, 8, 16));
  EXPECT_TRUE(SameBlock(Drawn("H", 0, -8), 0, 0, Drawn("H"), 0, 8, 8, 8));
  Drawn("H", 200, 200);
}
