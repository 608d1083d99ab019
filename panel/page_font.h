#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "panel/glyph_source.h"

// A character's pixels cut to its cells: 8 pixels wide per byte of the
// character, 16 rows from the text's top, the baseline 14 rows down.
struct TCellGlyph {
  static constexpr int kRows = 16;
  static constexpr int kBaseline = 14;
  int cells = 1;                                   // 1 or 2
  std::array<std::uint16_t, kRows> rowsMsbLeft{};  // bit 15 = the cell's leftmost pixel
};

// The page font: the 16-pixel face in its cell grid, each glyph rendered once.
class TPageFont {
 public:
  explicit TPageFont(std::unique_ptr<TGlyphSource> source);
  ~TPageFont();
  TPageFont(const TPageFont&) = delete;
  TPageFont& operator=(const TPageFont&) = delete;

  // The glyph of the character starting at bytes[0] (size > 0) and the number
  // of bytes it takes, which is also its number of cells. A byte that does not
  // begin a valid GBK character gives "?" in one cell; a control byte (below
  // 0x20, and 0x7F) an empty cell. Reads at most two bytes. The glyph stays
  // where it is for the font's whole life.
  std::pair<const TCellGlyph*, int> GlyphAt(const unsigned char* bytes, std::size_t size) const;

 private:
  struct Slot {
    std::uint16_t glyph = 0;  // index into glyphs_ + 1; 0 = not looked at yet
    std::uint8_t length = 0;
  };
  Slot Resolve(const unsigned char* bytes, std::size_t size) const;
  std::uint16_t GlyphFor(char32_t codePoint, int cells) const;

  std::unique_ptr<TGlyphSource> source_;
  // Every pair starting with a byte >= 0x80, then every such byte alone (at
  // the end of a text). Filled as characters are first met.
  mutable std::vector<Slot> slots_;
  // A deque, so that a glyph met later never moves one handed out before.
  mutable std::deque<TCellGlyph> glyphs_;
  mutable std::unordered_map<std::uint32_t, std::uint16_t> byCodePoint_;
  std::array<TCellGlyph, 128> ascii_{};
};
