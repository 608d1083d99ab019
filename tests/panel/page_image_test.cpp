// The picture of pages side by side that render and decode write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/page_image.h"

namespace {

TRgb PixelAt(const TRgbImage& image, int x, int y) {
  const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// Pages lit to their edges, so that nothing of a page is taken for the gap:
// the first all yellow, the second with one pixel of its own.
TEST(PageImage, PagesStandApartByAGreyGapThatScalesWithThem) {
  std::vector<TPageCanvas> pages(3);
  for (TPageCanvas& page : pages)
    for (int y = 0; y < TPageCanvas::kHeight; ++y)
      for (int x = 0; x < TPageCanvas::kWidth; ++x) page.SetPixel(x, y, kYellow);
  const TRgb mark{1, 2, 3};
  pages[1].SetPixel(5, 7, mark);
  const TRgb grey{kPageGapGrey, kPageGapGrey, kPageGapGrey};
  for (const int scale : {1, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const TRgbImage image = PagesSideBySide(pages, scale);
    ASSERT_EQ(image.width, (3 * TPageCanvas::kWidth + 2 * kPageGap) * scale);
    ASSERT_EQ(image.height, TPageCanvas::kHeight * scale);
    // Columns by what they show: a page's, or the gap's grey.
    const int pageAndGap = (TPageCanvas::kWidth + kPageGap) * scale;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const bool gap = x % pageAndGap >= TPageCanvas::kWidth * scale;
        const bool marked = x / scale == TPageCanvas::kWidth + kPageGap + 5 && y / scale == 7;
        const TRgb expected = gap ? grey : marked ? mark : kYellow;
        if (!(PixelAt(image, x, y) == expected)) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
          return;
        }
      }
  }
  // One page alone has no gap.
  EXPECT_EQ(PagesSideBySide({pages[0]}, 2).width, 2 * TPageCanvas::kWidth);
}

}  // namespace
