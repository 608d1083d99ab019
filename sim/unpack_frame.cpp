/*
 * Turns a frame's packed bits back into pixels, lowest bit leftmost: x = 10 is bit 2 of its row's
 * second byte.
 */
#include "sim/unpack_frame.h"

TPageCanvas UnpackFrame(const TPanelFrame& frame) {
  TPageCanvas canvas;
  for (int y = 0; y < TPageCanvas::kHeight; ++y)
    for (int x = 0; x < TPageCanvas::kWidth; ++x) {
      const std::uint8_t byte = frame[y * kFrameBytesPerRow + x / 8];
      canvas.SetPixel(x, y, (byte >> (x % 8)) & 1 ? kBlack : kYellow);
    }
  return canvas;
}
