#include "panel/panel_frame.h"

TPanelFrame PackFrame(const TPageCanvas& canvas) {
  TPanelFrame frame;
  const std::uint8_t* red = canvas.Bits();  // R of pixel (0, 0); pixels are 3 bytes apart
  for (std::size_t i = 0; i < frame.size(); ++i, red += 24) {
    unsigned byte = 0;
    for (int bit = 0; bit < 8; ++bit) byte |= unsigned{red[bit * 3] == 0} << bit;
    frame[i] = static_cast<std::uint8_t>(byte);
  }
  return frame;
}
