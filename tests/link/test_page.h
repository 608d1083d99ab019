#pragma once

#include "panel/glyph_source.h"
#include "panel/page_canvas.h"
#include "panel/page_font.h"

// Tests draw with GNU Unifont whatever else is installed, so their pixels do
// not depend on the machine. Loaded once per test binary.
inline const TPageFont& TestPageFont() {
  static const TPageFont font(OpenUnifontGlyphSource());
  return font;
}

// A canvas set up as the window sets up its own.
inline TPageCanvas SetUpTestCanvas() {
  TPageCanvas canvas;
  SetUpPageCanvas(canvas, TestPageFont());
  return canvas;
}
