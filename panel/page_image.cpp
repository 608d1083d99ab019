/*
 * Builds the enlarged strip row by row: grey everywhere first, then page pixels copied over it,
 * the gaps skipped.
 */
#include "panel/page_image.h"

#include <algorithm>

TRgbImage PagesSideBySide(const std::vector<TPageCanvas>& pages, int scale) {
  TRgbImage image;
  image.width = PagesWidth(static_cast<int>(pages.size())) * scale;
  image.height = TPageCanvas::kHeight * scale;
  image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, kPageGapGrey);
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* out = &image.rgb[static_cast<std::size_t>(y) * image.width * 3];
    for (const TPageCanvas& page : pages) {
      // Integer division repeats each canvas row scale times: at scale 3, image rows 3 to 5 read
      // row 1.
      const std::uint8_t* in = page.Bits() + (y / scale) * TPageCanvas::kBytesPerLine;
      for (int x = 0; x < TPageCanvas::kWidth; ++x, in += 3)
        for (int s = 0; s < scale; ++s, out += 3) std::copy(in, in + 3, out);
      out += kPageGap * scale * 3;
    }
  }
  return image;
}
