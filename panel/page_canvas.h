#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class TPageFont;

struct TRgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(TRgb, TRgb) = default;
};

inline constexpr TRgb kBlack{0, 0, 0};
inline constexpr TRgb kYellow{255, 255, 0};

// The 128 x 144 RGB raster a page is drawn on, with the drawing state of a
// canvas: text colour, outline (pen) and fill (brush) colours, and a font.
class TPageCanvas {
 public:
  static constexpr int kWidth = 128;
  static constexpr int kHeight = 144;
  static constexpr int kBytesPerLine = kWidth * 3;
  // A half-width cell; a row of the page holds kRowCells of them.
  static constexpr int kCellWidth = 8;
  static constexpr int kRowCells = kWidth / kCellWidth;

  // The cells TextOut gives a line of GBK text: one per byte, since every
  // character takes one cell per byte (a byte that begins no character is a
  // "?" in one cell). Past kRowCells from the left edge the page cuts.
  static int TextCells(std::string_view gbk) { return static_cast<int>(gbk.size()); }

  TRgb textColor = kBlack;
  TRgb penColor = kBlack;
  TRgb brushColor = {255, 255, 255};
  // Not owned; must outlive every TextOut on this canvas.
  const TPageFont* font = nullptr;

  // A new canvas is black.
  TPageCanvas();

  // Fills the whole canvas with the fill colour inside a one-pixel outline in
  // the outline colour.
  void FillAll();

  // Draws one line of GBK text with its top-left cell corner at (x, y): one
  // 8-pixel cell per byte of a character, cells filled with the fill colour
  // behind the glyphs in the text colour. What falls outside the canvas is
  // cut. Throws std::logic_error when no font is set.
  void TextOut(int x, int y, std::string_view gbk);

  TRgb Pixel(int x, int y) const;
  void SetPixel(int x, int y, TRgb c);

  // RGB bytes, row 0 first, kBytesPerLine per row.
  const std::uint8_t* Bits() const { return bits_.data(); }

  friend bool operator==(const TPageCanvas& a, const TPageCanvas& b) { return a.bits_ == b.bits_; }

 private:
  void FillRect(int left, int top, int right, int bottom, TRgb c);

  std::array<std::uint8_t, kBytesPerLine * kHeight> bits_{};
};

// The page set-up: text yellow, outline and fill black, the page font, and
// the whole canvas filled black.
void SetUpPageCanvas(TPageCanvas& canvas, const TPageFont& font);
