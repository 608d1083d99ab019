// Glyphs on the page against GNU Unifont's .hex source (Debian package
// unifont): the same font in a second and independent form, one line of hex
// digits per glyph, rows top down, the leftmost pixel in the highest bit.
// Unlike a comparison of two of our own drawings, a mirrored cell or swapped
// pixels show here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "unifont_fixture.h"

namespace {

using Rows = std::vector<std::string>;  // '#' ink, '.' none

// The glyphs of `wanted` from the .hex file, each `cells` * 8 pixels wide.
std::map<char32_t, Rows> HexGlyphs(const std::map<char32_t, int>& wanted) {
  std::map<char32_t, Rows> glyphs;
  std::ifstream file(ORVESSA_UNIFONT_HEX);
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto it = wanted.find(static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16)));
    if (it == wanted.end()) continue;
    const std::string digits = line.substr(colon + 1);
    const int width = static_cast<int>(digits.size()) / 4;  // 16 rows of 8 or 16 pixels
    Rows& rows = glyphs[it->first];
    for (int row = 0; row < 16; ++row) {
      const unsigned long bits = std::stoul(digits.substr(row * width / 4, width / 4), nullptr, 16);
      std::string pixels(8 * it->second, '.');
      for (int x = 0; x < width; ++x)
        if (bits & (1ul << (width - 1 - x))) pixels[x] = '#';
      rows.push_back(pixels);
    }
  }
  return glyphs;
}

std::string Picture(const Rows& rows) {
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

using UnifontHex = UnifontTest;

TEST_F(UnifontHex, GlyphsAreTheFontsOwnPixelsInTheirCells) {
  const struct {
    const char* gbk;
    char32_t codePoint;
    int cells;
  } cases[] = {
      {"R", U'R', 1},         {"7", U'7', 1},         {"\xd0\xc7", U'星', 2},
      {"\xc6\xda", U'期', 2}, {"\xc4\xea", U'年', 2}, {"_", U'_', 1},  // ink in the cell's rightmost column
      {"\xa8\x80", U'█', 2},  // ink in its top, bottom and left rows and columns
  };
  std::map<char32_t, int> wanted;
  for (const auto& c : cases) wanted[c.codePoint] = c.cells;
  const std::map<char32_t, Rows> hex = HexGlyphs(wanted);
  ASSERT_EQ(hex.size(), wanted.size()) << "glyphs missing from " << ORVESSA_UNIFONT_HEX;

  // Away from the canvas edges, so that a glyph shifted out of its cell shows.
  constexpr int kX = 24, kY = 40;
  for (const auto& c : cases) {
    const TPageCanvas canvas = Drawn(c.gbk, kX, kY);
    Rows drawn;
    for (int y = 0; y < 16; ++y) {
      std::string row;
      for (int x = 0; x < 8 * c.cells; ++x) row += Lit(canvas, kX + x, kY + y) ? '#' : '.';
      drawn.push_back(row);
    }
    EXPECT_EQ(Picture(drawn), Picture(hex.at(c.codePoint)))
        << "U+" << std::hex << static_cast<unsigned>(c.codePoint);
    EXPECT_EQ(LitCount(canvas, 0, 0, TPageCanvas::kWidth, TPageCanvas::kHeight),
              LitCount(canvas, kX, kY, kX + 8 * c.cells, kY + 16))
        << "ink outside the cells of U+" << std::hex << static_cast<unsigned>(c.codePoint);
  }
}

}  // namespace
