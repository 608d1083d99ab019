#pragma once

#include <cstdint>
#include <vector>

#include "panel/page_canvas.h"
#include "panel/png_file.h"

// Between two pages side by side: a strip this many panel pixels wide, in
// a grey the panel never shows, so that a line does not seem to run on
// into the next day's page.
inline constexpr int kPageGap = 2;
inline constexpr std::uint8_t kPageGapGrey = 0x80;

// The width, in panel pixels, of `pages` pages side by side with their gaps.
constexpr int PagesWidth(int pages) { return pages * TPageCanvas::kWidth + (pages - 1) * kPageGap; }

// Pages side by side, left to right, kPageGap apart, each pixel (and the
// gap) enlarged to scale x scale: PagesWidth(pages) x 144 times scale.
TRgbImage PagesSideBySide(const std::vector<TPageCanvas>& pages, int scale);
