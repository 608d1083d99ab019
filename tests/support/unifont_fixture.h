#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "panel/glyph_source.h"
#include "panel/page_canvas.h"
#include "panel/page_font.h"

// Tests draw with GNU Unifont from the Debian package, whatever else is
// installed, so their pixels do not depend on the machine.
class UnifontTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { font_ = new TPageFont(OpenUnifontGlyphSource()); }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }

  // A set-up page canvas (black, yellow text) with `text` drawn at (x, y).
  static TPageCanvas Drawn(std::string_view text, int x = 0, int y = 0) {
    TPageCanvas canvas;
    SetUpPageCanvas(canvas, *font_);
    canvas.TextOut(x, y, text);
    return canvas;
  }

  static bool Lit(const TPageCanvas& c, int x, int y) { return c.Pixel(x, y).r != 0; }

  // Whether the w x h block at (ax, ay) of a equals the one at (bx, by) of b.
  static bool SameBlock(const TPageCanvas& a, int ax, int ay, const TPageCanvas& b, int bx, int by, int w,
                        int h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (!(a.Pixel(ax + x, ay + y) == b.Pixel(bx + x, by + y))) return false;
    return true;
  }

  static int LitCount(const TPageCanvas& c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Lit(c, x, y);
    return n;
  }

  static inline TPageFont* font_ = nullptr;
};
