/*
 * Pins down the bytes PackFrame makes of a canvas. A dark pixel is a 1 bit and a lit one a 0, so
 * each test starts from a black canvas, lights at most one pixel and looks for the cleared bit.
 */
#include "panel/panel_frame.h"

#include <gtest/gtest.h>

namespace {

// Pen and brush are both black, so the fill is black whichever of them FillAll uses.
TPageCanvas BlackCanvas() {
  TPageCanvas canvas;
  canvas.penColor = kBlack;
  canvas.brushColor = kBlack;
  canvas.FillAll();
  return canvas;
}

}  // namespace

TEST(PackFrame, AllBlackPageIsAllOnes) {
  const TPanelFrame frame = PackFrame(BlackCanvas());
  for (std::uint8_t b : frame) ASSERT_EQ(b, 0xFF);
}

TEST(PackFrame, OneLitPixelClearsExactlyItsBit) {
  struct Case {
    int x, y;
    std::size_t offset;
    std::uint8_t byte;
  };
  // Pixel (x, y) is bit x % 8 of byte 16 * y + x / 8. For (77, 100) that is byte 1609, bit 5,
  // leaving 0xDF; (127, 143) is the top bit of the last byte, 2303.
  const Case cases[] = {
      {0, 0, 0, 0xFE},                          // leftmost pixel is bit 0
      {7, 0, 0, 0x7F},                          // rightmost pixel of a byte is bit 7
      {3, 0, 0, 0xF7},        {8, 0, 1, 0xFE},  // the next byte starts at x = 8
      {0, 1, 16, 0xFE},                         // 16 bytes a row
      {127, 143, 2303, 0x7F}, {77, 100, 16 * 100 + 9, static_cast<std::uint8_t>(~(1u << 5))},
  };
  for (const Case& c : cases) {
    TPageCanvas canvas = BlackCanvas();
    canvas.SetPixel(c.x, c.y, kYellow);
    const TPanelFrame frame = PackFrame(canvas);
    for (std::size_t i = 0; i < frame.size(); ++i)
      ASSERT_EQ(frame[i], i == c.offset ? c.byte : 0xFF) << "pixel " << c.x << "," << c.y << " byte " << i;
  }
}

TEST(PackFrame, OnlyTheRedComponentDecides) {
  struct Case {
    TRgb colour;
    bool lit;
  };
  const Case cases[] = {
      {kYellow, true},       {{255, 0, 0}, true},  {{1, 0, 0}, true},
      {{128, 128, 0}, true},  // a smoothed glyph edge
      {{0, 255, 0}, false},  {{0, 0, 255}, false}, {{0, 255, 255}, false},
  };
  for (const Case& c : cases) {
    TPageCanvas canvas = BlackCanvas();
    canvas.SetPixel(10, 20, c.colour);
    // x = 10 is bit 2 of the second byte in its row, so a lit pixel leaves 0xFB there.
    const std::uint8_t expected = c.lit ? static_cast<std::uint8_t>(~(1u << 2)) : 0xFF;
    EXPECT_EQ(PackFrame(canvas)[16 * 20 + 1], expected)
        << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
  }
}
