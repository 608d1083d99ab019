#include "panel/panel_frame.h"

namespace {

constexpr int kBytesPerPixel = 3;  // R, G, B
constexpr int kPixelsPerByte = 8;

// The loop below walks the canvas as one run of pixels, eight per frame byte.
static_assert(TPageCanvas::kBytesPerLine == TPageCanvas::kWidth * kBytesPerPixel,
              "canvas rows without padding");
static_assert(kFrameBytesPerRow * kPixelsPerByte == TPageCanvas::kWidth);
static_assert(std::tuple_size_v<TPanelFrame> == kFrameBytesPerRow * TPageCanvas::kHeight);

}  // namespace

TPanelFrame PackFrame(const TPageCanvas& canvas) {
  TPanelFrame frame;
  const std::uint8_t* red = canvas.Bits();  // R of pixel (0, 0)
  for (std::size_t i = 0; i < frame.size(); ++i, red += kPixelsPerByte * kBytesPerPixel) {
    unsigned byte = 0;
    for (int bit = 0; bit < kPixelsPerByte; ++bit) byte |= unsigned{red[bit * kBytesPerPixel] == 0} << bit;
    frame[i] = static_cast<std::uint8_t>(byte);
  }
  return frame;
}
