#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A glyph as the font rasterises it: monochrome pixels placed relative to the
// pen position on the baseline.
struct TGlyphBitmap {
  int left = 0;  // pixels right of the pen to the bitmap's first column
  int top = 0;   // pixels above the baseline to the bitmap's first row
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height, row by row, 1 = ink
};

// Where the page's glyph pixels come from. One backend per platform.
class TGlyphSource {
 public:
  virtual ~TGlyphSource() = default;
  // The glyph of a Unicode code point at 16 pixels per em, never smoothed.
  // A code point the font lacks gives its missing-glyph shape or nothing.
  virtual TGlyphBitmap Render(char32_t codePoint) = 0;
  // The font file or face in use, for messages.
  virtual std::string Name() const = 0;
};

// The page font: SimSun when installed, otherwise GNU Unifont. Throws
// EPageFontError naming the package to install when neither is found.
std::unique_ptr<TGlyphSource> OpenPageGlyphSource();

// GNU Unifont, from its OpenType file (on Windows unifont.otf beside the
// executable). Throws EPageFontError naming the package to install, or on
// Windows the file's place, when it is missing.
std::unique_ptr<TGlyphSource> OpenUnifontGlyphSource();
