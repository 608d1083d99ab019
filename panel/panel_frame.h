#pragma once

#include <array>
#include <cstdint>

#include "panel/page_canvas.h"

// One page as the panel takes it: 144 rows of 16 bytes, row 0 (top) first;
// byte b of a row covers x = 8b .. 8b+7, the leftmost pixel in bit 0 (LSB).
// A bit is 1 when the pixel's red is 0: lit pixels are 0 bits.
using TPanelFrame = std::array<std::uint8_t, 2304>;

inline constexpr int kFrameBytesPerRow = 16;

// Packs the canvas's 128 x 144 pixels; only their red component is read.
TPanelFrame PackFrame(const TPageCanvas& canvas);
