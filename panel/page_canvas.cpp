/*
 * Draws into one packed array of RGB bytes. Rectangles are clipped before filling, and text is
 * laid down cell by cell from the font's row masks. FillAll and TextOut use the colours the canvas
 * holds at the time of the call, so SetUpPageCanvas sets them before it fills.
 */
#include "panel/page_canvas.h"

#include <algorithm>
#include <stdexcept>

#include "panel/page_font.h"

TPageCanvas::TPageCanvas() = default;

// x must be 0..127 and y 0..143; pixel (2, 1) starts at byte 384 + 6 = 390.
TRgb TPageCanvas::Pixel(int x, int y) const {
  const std::uint8_t* p = &bits_[y * kBytesPerLine + x * 3];
  return {p[0], p[1], p[2]};
}

void TPageCanvas::SetPixel(int x, int y, TRgb c) {
  std::uint8_t* p = &bits_[y * kBytesPerLine + x * 3];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

// right and bottom are exclusive. Only the top row is set pixel by pixel; the rows below are
// copies of it, which cannot overlap because a span is never longer than a line.
void TPageCanvas::FillRect(int left, int top, int right, int bottom, TRgb c) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kWidth);
  bottom = std::min(bottom, kHeight);
  if (left >= right || top >= bottom) return;
  std::uint8_t* first = &bits_[top * kBytesPerLine + left * 3];
  for (int x = left; x < right; ++x) SetPixel(x, top, c);
  const std::size_t span = static_cast<std::size_t>(right - left) * 3;
  for (int y = top + 1; y < bottom; ++y) std::copy_n(first, span, first + (y - top) * kBytesPerLine);
}

void TPageCanvas::FillAll() {
  FillRect(0, 0, kWidth, kHeight, penColor);
  FillRect(1, 1, kWidth - 1, kHeight - 1, brushColor);
}

void TPageCanvas::TextOut(int x, int y, std::string_view gbk) {
  if (!font) throw std::logic_error("TextOut on a canvas without a font");
  const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
  std::size_t left = gbk.size();
  // Rows are clipped once for the whole line: y = -5 draws glyph rows 5..15, y = 140 rows 0..3.
  const int rowBegin = std::max(0, -y);
  const int rowEnd = std::min(TCellGlyph::kRows, kHeight - y);
  int pen = x;
  while (left > 0 && pen < kWidth) {
    const auto [glyph, length] = font->GlyphAt(p, left);
    const int width = kCellWidth * TextCells({reinterpret_cast<const char*>(p), std::size_t(length)});
    // A cell partly off the left edge starts inside its mask: pen = -4 skips columns 0..3.
    const int colBegin = std::max(0, -pen);
    const int colEnd = std::min(width, kWidth - pen);
    for (int row = rowBegin; row < rowEnd; ++row) {
      const std::uint16_t ink = glyph->rowsMsbLeft[row];
      std::uint8_t* out = &bits_[(y + row) * kBytesPerLine + (pen + colBegin) * 3];
      for (int col = colBegin; col < colEnd; ++col, out += 3) {
        const TRgb c = (ink & (0x8000u >> col)) ? textColor : brushColor;
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
      }
    }
    pen += width;
    p += length;
    left -= length;
  }
}

void SetUpPageCanvas(TPageCanvas& canvas, const TPageFont& font) {
  canvas.textColor = kYellow;
  canvas.penColor = kBlack;
  canvas.brushColor = kBlack;
  canvas.font = &font;
  canvas.FillAll();
}
